/*
 * Declares Keptxb, a multi-line KepControl that overrides the selection members itself, since it
 * gives lineEditor no QLineEdit for the base versions to use.
 */
#pragma once

#include "kepcontrol.h"

class QPlainTextEdit;

// Note box: several lines of text; `v` is the text.
class Keptxb : public KepControl {
    Q_OBJECT
public:
    explicit Keptxb(QWidget* parent = nullptr);

    Variant v() const override;
    void setV(const Variant& value) override;
    QString Text() const override;
    void setText(const QString& text) override;

    int SelStart() const override;
    void setSelStart(int start) override;
    int SelLength() const override;
    void setSelLength(int length) override;

protected:
    void applyLocked(bool on) override;

private:
    QPlainTextEdit* edit_;
};
