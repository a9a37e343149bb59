/*
 * Wraps one QLineEdit whose text is the value; setText skips writing a text equal to the shown
 * one, so no textChanged is raised for it.
 */
#include "keptxt.h"

#include <QLineEdit>

Keptxt::Keptxt(QWidget* parent) : KepControl(parent), edit_(new QLineEdit(this)) {
    setEditor(edit_);
    connect(edit_, &QLineEdit::textChanged, this, &Keptxt::textMayHaveChanged);
}

Variant Keptxt::v() const { return Variant(edit_->text()); }

void Keptxt::setV(const Variant& value) { setText(value.toString()); }

QString Keptxt::Text() const { return edit_->text(); }

void Keptxt::setText(const QString& text) {
    if (text != edit_->text()) edit_->setText(text);
}

void Keptxt::applyLocked(bool on) { edit_->setReadOnly(on); }
