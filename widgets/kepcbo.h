#pragma once

#include "kepcontrol.h"

class QComboBox;

// Combo box with typing: `v` is the chosen (or typed) text.
class Kepcbo : public KepControl {
    Q_OBJECT
public:
    explicit Kepcbo(QWidget* parent = nullptr);

    Variant v() const override;
    void setV(const Variant& value) override;
    QString Text() const override;
    void setText(const QString& text) override;

    // Lists the rows of `filas` in order: field 0 with `tipo` 0, field 1 with `tipo` 1.
    // The shown text stays as it was and no change is raised.
    void LlenaLista(const DataMatrix& filas, int tipo);
    int ListCount() const;
    QString List(int index) const;

protected:
    QLineEdit* lineEditor() const override;
    void applyLocked(bool on) override;

private:
    QComboBox* combo_;
};
