#include "kepcbo.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QFontMetrics>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStyle>

#include <algorithm>

Kepcbo::Kepcbo(QWidget* parent) : KepControl(parent), combo_(new QComboBox(this)) {
    combo_->setEditable(true);
    combo_->setInsertPolicy(QComboBox::NoInsert);
    // The list only suggests: every name that contains the typed text, in a popup. The text
    // the customer typed stays until a suggestion is chosen (the search uses the text as typed,
    // so FILTRO must not become the first name that starts with it).
    auto* completer = new QCompleter(combo_->model(), combo_);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setFilterMode(Qt::MatchContains);
    combo_->setCompleter(completer);
    setEditor(combo_);
    connect(combo_, &QComboBox::currentTextChanged, this, &Kepcbo::textMayHaveChanged);
}

Variant Kepcbo::v() const { return Variant(combo_->currentText()); }

void Kepcbo::setV(const Variant& value) { setText(value.toString()); }

QString Kepcbo::Text() const { return combo_->currentText(); }

void Kepcbo::setText(const QString& text) {
    if (text == combo_->currentText()) return;
    {
        const QSignalBlocker block(combo_);
        const int index = combo_->findText(text, Qt::MatchExactly);
        combo_->setCurrentIndex(index);
        if (index < 0) combo_->setEditText(text);
    }
    textMayHaveChanged();
}

void Kepcbo::LlenaLista(const DataMatrix& filas, int tipo) {
    const QString keep = combo_->currentText();
    const QSignalBlocker block(combo_);
    combo_->clear();
    const int field = tipo == 1 && filas.fieldCount() > 1 ? 1 : 0;
    int ancho = 0;
    const QFontMetrics fm(combo_->view()->font());
    for (int row = 0; row < filas.rowCount(); ++row) {
        const QString texto = filas.at(field, row).toString();
        combo_->addItem(texto);
        ancho = std::max(ancho, fm.horizontalAdvance(texto));
    }
    // The drop-down list is at least as wide as its longest text (with room for its scroll
    // bar), so that no name is cut short when the box itself is narrower.
    combo_->view()->setMinimumWidth(ancho + combo_->style()->pixelMetric(QStyle::PM_ScrollBarExtent) +
                                    4 * combo_->view()->frameWidth() + 16);
    combo_->setCurrentIndex(combo_->findText(keep, Qt::MatchExactly));
    combo_->setEditText(keep);
}

int Kepcbo::ListCount() const { return combo_->count(); }

QString Kepcbo::List(int index) const { return combo_->itemText(index); }

QLineEdit* Kepcbo::lineEditor() const { return combo_->lineEdit(); }

void Kepcbo::applyLocked(bool on) {
    if (combo_->lineEdit()) combo_->lineEdit()->setReadOnly(on);
}
