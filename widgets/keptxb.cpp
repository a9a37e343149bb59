/*
 * Wraps a QPlainTextEdit whose value is its plain text. With no QLineEdit for the base members,
 * caret and selection go through the editor's QTextCursor, counted in the plain text.
 */
#include "keptxb.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <algorithm>

Keptxb::Keptxb(QWidget* parent) : KepControl(parent), edit_(new QPlainTextEdit(this)) {
    setEditor(edit_);
    connect(edit_, &QPlainTextEdit::textChanged, this, &Keptxb::textMayHaveChanged);
}

Variant Keptxb::v() const { return Variant(Text()); }

void Keptxb::setV(const Variant& value) { setText(value.toString()); }

QString Keptxb::Text() const { return edit_->toPlainText(); }

void Keptxb::setText(const QString& text) {
    if (text != Text()) edit_->setPlainText(text);
}

int Keptxb::SelStart() const { return edit_->textCursor().selectionStart(); }

void Keptxb::setSelStart(int start) {
    QTextCursor c = edit_->textCursor();
    // Setting the position without KeepAnchor also drops any selection.
    c.setPosition(std::clamp(start, 0, int(Text().size())));
    edit_->setTextCursor(c);
}

int Keptxb::SelLength() const {
    const QTextCursor c = edit_->textCursor();
    return c.selectionEnd() - c.selectionStart();
}

void Keptxb::setSelLength(int length) {
    QTextCursor c = edit_->textCursor();
    const int start = c.selectionStart();
    c.setPosition(start);
    // The anchor stays at the selection's start and the end is clamped to the text: in "abc" from
    // 1, a length of 5 selects 2 characters.
    c.setPosition(std::clamp(start + std::max(length, 0), 0, int(Text().size())),
                  QTextCursor::KeepAnchor);
    edit_->setTextCursor(c);
}

void Keptxb::applyLocked(bool on) { edit_->setReadOnly(on); }
