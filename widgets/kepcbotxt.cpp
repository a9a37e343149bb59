/*
 * Keeps a QComboBox's rows and a list of keys in step, so one index reads both the shown text and
 * its key. LlenaLista fills the two together. v reads the key at the current index. setV and
 * setText find a row and choose it through setListIndex. Digit keys caught on the combo or on its
 * open list go to buscaClave, which gathers digits that come within the keyboard input interval
 * and chooses the matching row.
 */
#include "kepcbotxt.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QSignalBlocker>

Kepcbotxt::Kepcbotxt(QWidget* parent) : KepControl(parent), combo_(new QComboBox(this)) {
    setEditor(combo_);
    // Raised once per change of the chosen row (QComboBox may repeat an unchanged index).
    connect(combo_, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Each index is compared with lastIndex_, so changed() is raised once for each different
        // row; LlenaLista sets lastIndex_ back to -1.
        if (index == lastIndex_) return;
        lastIndex_ = index;
        emit changed();
    });
    // Made on first use: asking for it sends events to the combo, so it is kept from then on.
    lista_ = combo_->view();
    lista_->installEventFilter(this);
}

bool Kepcbotxt::eventFilter(QObject* watched, QEvent* event) {
    // Keys in the open list skip the base filter, so they raise no keyDown or keyPress; a key the
    // base filter swallowed is never searched.
    const bool deLaLista = lista_ && watched == lista_;
    if (!deLaLista && KepControl::eventFilter(watched, event)) return true;
    if ((deLaLista || watched == combo_) && event->type() == QEvent::KeyPress) {
        const auto* tecla = static_cast<QKeyEvent*>(event);
        const QString texto = tecla->text();
        // A single digit typed into an unlocked control is used for the search and swallowed, so
        // the combo's own search by text never sees it.
        if (texto.size() == 1 && texto.at(0) >= u'0' && texto.at(0) <= u'9' && !locked()) {
            buscaClave(texto.at(0));
            return true;
        }
    }
    return false;
}

void Kepcbotxt::buscaClave(QChar digito) {
    // A pause longer than the keyboard input interval starts a new run of digits.
    if (!ultimaTecla_.isValid() || ultimaTecla_.elapsed() > QApplication::keyboardInputInterval())
        tecleado_.clear();
    ultimaTecla_.start();
    // The row with exactly that key, else the first whose key begins with it.
    const auto busca = [this](const QString& inicio) {
        int primera = -1;
        for (size_t i = 0; i < keys_.size(); ++i) {
            const QString clave = trimSpaces(keys_[i].toString());
            if (clave == inicio) return int(i);
            if (primera < 0 && clave.startsWith(inicio)) primera = int(i);
        }
        return primera;
    };
    // Example with keys "1", "12" and "3": typing "1" then "2" quickly finds "12" exactly; a
    // following "5" finds no key that begins "125", so the search starts again from "5" alone,
    // finds none, and leaves the choice as it was.
    int fila = busca(tecleado_ + digito);
    if (fila >= 0) {
        tecleado_ += digito;
    } else {
        tecleado_ = digito;  // starts again with this digit
        fila = busca(tecleado_);
    }
    if (fila < 0) return;
    setListIndex(fila);
    lista_->setCurrentIndex(combo_->model()->index(fila, 0));
}

Variant Kepcbotxt::v() const {
    const int index = combo_->currentIndex();
    // Index -1 (no row chosen) and any index past the keys give an empty text.
    if (index < 0 || index >= int(keys_.size())) return Variant(QString());
    return keys_[size_t(index)];
}

void Kepcbotxt::setV(const Variant& value) {
    const QString wanted = trimSpaces(value.toString());
    // The loop stops at the first match, so with duplicate keys the first row wins; an empty value
    // matches no key and clears the choice.
    int found = -1;
    for (size_t i = 0; i < keys_.size() && found < 0; ++i)
        if (!wanted.isEmpty() && trimSpaces(keys_[i].toString()) == wanted) found = int(i);
    setListIndex(found);
}

QString Kepcbotxt::Text() const { return combo_->currentText(); }

void Kepcbotxt::setText(const QString& text) {
    // When the row differs, choosing or clearing it raises changed() through the index handler.
    setListIndex(text.isEmpty() ? -1 : combo_->findText(text, Qt::MatchExactly));
}

void Kepcbotxt::LlenaLista(const DataMatrix& filas, int tipo) {
    const QSignalBlocker block(combo_);
    combo_->clear();
    keys_.clear();
    // With tipo 1 but a single field, field 0 is shown as well as kept.
    const int shownField = tipo == 1 && filas.fieldCount() > 1 ? 1 : 0;
    for (int row = 0; row < filas.rowCount(); ++row) {
        keys_.push_back(filas.at(0, row));
        combo_->addItem(filas.at(shownField, row).toString());
    }
    // This runs while signals are still blocked, and lastIndex_ is -1, so the next choice of any
    // row raises changed().
    combo_->setCurrentIndex(-1);
    lastIndex_ = -1;
}

int Kepcbotxt::ListCount() const { return combo_->count(); }

QString Kepcbotxt::List(int index) const { return combo_->itemText(index); }

int Kepcbotxt::ListIndex() const { return combo_->currentIndex(); }

void Kepcbotxt::setListIndex(int index) {
    // An index outside the rows chooses none.
    combo_->setCurrentIndex(index >= 0 && index < combo_->count() ? index : -1);
}
