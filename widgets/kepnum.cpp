/*
 * Wraps a right-aligned QLineEdit that takes only number characters, and converts between its text
 * and numbers. v parses the text, setV writes a number with the format's decimals, and leaving
 * rewrites the typed text in that format when focus goes. decimals_ comes only from setFormato, so
 * until it runs numbers are shown without decimals.
 */
#include "kepnum.h"

#include <QLineEdit>

#include <algorithm>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

#include "formato.h"

Kepnum::Kepnum(QWidget* parent) : KepControl(parent), edit_(new QLineEdit(this)) {
    edit_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Pasted or dropped text follows the rule of typed keys: a text with any other character
    // (an exponent, a control character) is refused whole.
    edit_->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[-+0-9., ]*")), edit_));
    setEditor(edit_);
    connect(edit_, &QLineEdit::textChanged, this, &Kepnum::textMayHaveChanged);
}

Variant Kepnum::v() const { return Variant(parseNumberText(edit_->text())); }

QString Kepnum::shown(double number) const {
    QString pattern = QStringLiteral("0");
    // Two decimals give the pattern "0.00"; none gives "0".
    if (decimals_ > 0) pattern += u'.' + QString(decimals_, u'0');
    return Formato(Variant(number), pattern);
}

void Kepnum::setV(const Variant& value) {
    setText(value.isBlank() ? QString() : shown(value.toDouble()));
}

QString Kepnum::Text() const { return edit_->text(); }

void Kepnum::setText(const QString& text) {
    if (text != edit_->text()) edit_->setText(text);
}

void Kepnum::setFormato(const QString& formato) {
    formato_ = formato;
    const qsizetype comma = formato.indexOf(u',');
    // "12,2" gives 2; "12", or no comma at all, gives 0.
    decimals_ = comma < 0 ? 0 : formato.mid(comma + 1).toInt();
}

QString Kepnum::textoMasAncho() const {
    const int cifras = formato_.section(u',', 0, 0).toInt();
    // For "12,2" this gives 10 nines before the comma and 2 after; a size no larger than the
    // decimals still keeps one nine before the comma, and an empty format gives "-9".
    QString texto = QStringLiteral("-") + QString(std::max(cifras - decimals_, 1), u'9');
    if (decimals_ > 0) texto += u',' + QString(decimals_, u'9');
    return texto;
}

void Kepnum::applyLocked(bool on) { edit_->setReadOnly(on); }

bool Kepnum::acceptsChar(int keyAscii) const {
    // Control characters such as Backspace pass, so editing keys still work.
    if (keyAscii < 32) return true;
    return (keyAscii >= '0' && keyAscii <= '9') || keyAscii == '-' || keyAscii == '+' ||
           keyAscii == ',' || keyAscii == '.';
}

void Kepnum::leaving() {
    bool whole = false;
    const double n = parseNumberText(edit_->text(), &whole);
    // Reformats only a text that parseNumberText flags as whole, and only once a format is set.
    if (whole && !formato_.isEmpty()) setText(shown(n));
}
