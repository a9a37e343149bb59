/*
 * Declares Keptxt, a one-line KepControl whose QLineEdit, returned by lineEditor, also serves the
 * base SelStart and SelLength.
 */
#pragma once

#include "kepcontrol.h"

class QLineEdit;

// Text box: `v` is the shown text.
class Keptxt : public KepControl {
    Q_OBJECT
public:
    explicit Keptxt(QWidget* parent = nullptr);

    Variant v() const override;
    void setV(const Variant& value) override;
    QString Text() const override;
    void setText(const QString& text) override;

protected:
    QLineEdit* lineEditor() const override { return edit_; }
    void applyLocked(bool on) override;

private:
    QLineEdit* edit_;
};
