#pragma once

#include <vector>

#include <QElapsedTimer>

#include "kepcontrol.h"

class QAbstractItemView;
class QComboBox;

// Chooser that shows texts and holds keys: filled with rows of (key, text shown), `v` is the
// key of the chosen row (an empty text when none is chosen). Choosing a row raises changed().
// Digits typed in it, open or closed, choose the row whose key is the digits typed in quick
// succession, else the first whose key begins with them (an order is found by its number);
// other keys work as in any combo.
class Kepcbotxt : public KepControl {
    Q_OBJECT
public:
    explicit Kepcbotxt(QWidget* parent = nullptr);

    Variant v() const override;
    // Chooses the row whose key reads as `value` (blanks around either ignored); none when no
    // key matches.
    void setV(const Variant& value) override;
    void setVDirect(const Variant& value) override { setV(value); }
    QString Text() const override;
    // Chooses the row showing `text`; "" (or a text not listed) chooses none.
    void setText(const QString& text) override;

    // Lists the rows of `filas` in order: with `tipo` 1, field 0 is the key and field 1 the
    // text shown; with `tipo` 0, field 0 is both. No row is chosen afterwards, and filling
    // raises no change.
    void LlenaLista(const DataMatrix& filas, int tipo);
    int ListCount() const;
    QString List(int index) const;
    int ListIndex() const;
    void setListIndex(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Adds a typed digit to the keys typed so far and chooses the row they begin.
    void buscaClave(QChar digito);

    QComboBox* combo_;
    QAbstractItemView* lista_ = nullptr;  // the combo's open list
    QString tecleado_;
    QElapsedTimer ultimaTecla_;
    std::vector<Variant> keys_;
    int lastIndex_ = -1;
};
