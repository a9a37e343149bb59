#pragma once

#include "kepcontrol.h"

class QLineEdit;

// Numeric box. `v` is the number the shown text reads as ("," or "." as decimal separator;
// an empty box reads as 0). Writing `v` shows the number with the decimals of `formato`
// ("12,2": two decimals, decimal comma, no grouping, so the text reads back as the same
// number); `setVDirect` and `setText` show the text as given. Only digits, signs and decimal
// separators can be typed or pasted; the text is shown in the format again when the box loses the focus.
class Kepnum : public KepControl {
    Q_OBJECT
public:
    explicit Kepnum(QWidget* parent = nullptr);

    Variant v() const override;
    void setV(const Variant& value) override;
    QString Text() const override;
    void setText(const QString& text) override;

    QString formato() const { return formato_; }
    // Size written digits,decimals ("12,2", "12"); only the decimals matter for the display.
    void setFormato(const QString& formato);
    // The widest text the format shows: a sign and all the digits it holds, as many as its size
    // with the decimals among them ("12,2": "-9999999999,99").
    QString textoMasAncho() const;

protected:
    QLineEdit* lineEditor() const override { return edit_; }
    void applyLocked(bool on) override;
    bool acceptsChar(int keyAscii) const override;
    void leaving() override;

private:
    QString shown(double number) const;

    QLineEdit* edit_;
    QString formato_;
    int decimals_ = 0;
};
