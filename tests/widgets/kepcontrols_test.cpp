#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QFontMetrics>
#include <QStyle>
#include <QKeyEvent>
#include <QLineEdit>
#include <memory>

#include "kepcbo.h"
#include "kepcbotxt.h"
#include "kepnum.h"
#include "keptxb.h"
#include "keptxt.h"

namespace {

// Types one key into a control's editor as the keyboard would.
void type(KepControl& c, int qtKey, const QString& text,
          Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, qtKey, mods, text);
    QApplication::sendEvent(c.editor(), &press);
}

DataMatrix rows(std::initializer_list<std::vector<Variant>> list) {
    DataMatrix m;
    for (const auto& r : list) m.appendRow(r);
    return m;
}

}  // namespace

// Key codes and Qt keys map both ways: what a handler puts in place of a key is the key
// that reports that code.
TEST(KepKeyCode, CodesAndQtKeysMapBothWays) {
    for (int key : {int(Qt::Key_Backspace), int(Qt::Key_Tab), int(Qt::Key_Return), int(Qt::Key_Escape),
                    int(Qt::Key_Space), int(Qt::Key_Left), int(Qt::Key_Down), int(Qt::Key_Delete),
                    int(Qt::Key_F1), int(Qt::Key_F12), int(Qt::Key_0), int(Qt::Key_Z)})
        EXPECT_EQ(qtKeyOf(kepKeyCode(key)), key) << key;
    EXPECT_EQ(kepKeyCode(Qt::Key_Enter), 13);
    EXPECT_EQ(kepKeyCode(Qt::Key_Backtab), 9);
    EXPECT_EQ(qtKeyOf(0), int(Qt::Key_unknown));
    for (int shift = 0; shift < 8; ++shift) EXPECT_EQ(kepShiftState(kepModifiers(shift)), shift);
}

TEST(KepControls, ChangeDoesNotLoopWhenHandlerWritesBack) {
    Keptxt txt;
    Keptxb txb;
    Kepnum num;
    Kepcbo cbo;
    for (KepControl* c : std::initializer_list<KepControl*>{&txt, &txb, &num, &cbo}) {
        int changes = 0;
        QObject::connect(c, &KepControl::changed, c, [&, c] {
            ++changes;
            c->setText(c->Text().toUpper());  // the same text after the first round
        });
        c->setText("ab1");
        EXPECT_EQ(c->Text(), "AB1") << c->metaObject()->className();
        EXPECT_EQ(changes, 2) << c->metaObject()->className();
        c->setText("AB1");
        EXPECT_EQ(changes, 2);
        c->Init();
        EXPECT_EQ(c->Text(), "");
        EXPECT_EQ(changes, 3);
    }
}

TEST(KepControls, TextBoxValueAndKeys) {
    Keptxt t;
    t.setObjectName("txtBus");
    t.setV(Variant("filtro"));
    EXPECT_EQ(t.v(), Variant("filtro"));
    t.setText("");
    EXPECT_EQ(t.v(), Variant(""));

    QList<int> downs, presses;
    int shiftSeen = -1;
    QObject::connect(&t, &KepControl::keyDown, [&](int code, int& shift) {
        downs << code;
        shiftSeen = shift;
    });
    QObject::connect(&t, &KepControl::keyPress, [&](int& ascii) {
        presses << ascii;
        if (ascii == 'x') ascii = 0;    // swallowed
        if (ascii == 'a') ascii = 'b';  // replaced
    });
    type(t, Qt::Key_1, "1");
    type(t, Qt::Key_X, "x");
    type(t, Qt::Key_A, "a");
    type(t, Qt::Key_Up, "", Qt::ShiftModifier);
    type(t, Qt::Key_Return, "\r");
    EXPECT_EQ(t.Text(), "1b");
    EXPECT_EQ(downs, (QList<int>{'1', 'X', 'A', 38, 13}));
    EXPECT_EQ(presses, (QList<int>{'1', 'x', 'a', 13}));
    EXPECT_EQ(shiftSeen, 0);

    t.setLocked(true);
    type(t, Qt::Key_2, "2");
    EXPECT_EQ(t.Text(), "1b");
}

TEST(KepControls, NumericBox) {
    Kepnum n;
    n.setFormato("12,2");
    EXPECT_EQ(n.v(), Variant(0.0));  // empty reads as 0
    n.setV(Variant(1344.915));
    EXPECT_EQ(n.Text(), "1344,92");
    EXPECT_EQ(n.v(), Variant(1344.92));
    n.setText("30");
    EXPECT_EQ(n.v(), Variant(30.0));
    n.setV(Variant("12,5"));
    EXPECT_EQ(n.Text(), "12,50");
    n.setV(Variant::null());
    EXPECT_EQ(n.Text(), "");

    // Only numeric characters are typed; the key-press handler sees every key first.
    int enter = 0;
    QObject::connect(&n, &KepControl::keyPress, [&](int& ascii) {
        if (ascii == 13) {
            ++enter;
            ascii = 0;
        }
    });
    n.setVDirect(Variant("5"));
    EXPECT_EQ(n.Text(), "5");
    n.setSelStart(1);
    for (const char* k : {"a", ",", "2", "\r"}) type(n, 0, k);
    EXPECT_EQ(n.Text(), "5,2");
    EXPECT_EQ(enter, 1);

    // Focus loss shows the format again, then raises lostFocus.
    QString atLoss;
    QObject::connect(&n, &KepControl::lostFocus, [&] { atLoss = n.Text(); });
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(n.editor(), &out);
    EXPECT_EQ(atLoss, "5,20");

    Kepnum whole;
    whole.setFormato("12");
    whole.setV(Variant(1234.5));
    EXPECT_EQ(whole.Text(), "1235");
    EXPECT_EQ(whole.v(), Variant(1235.0));
}

// Locked boxes (the price boxes, the notes) show their value read-only, yet the customer can
// still give them the keyboard and select their text to copy it.
TEST(KepControls, LockedBoxesAreReadOnlyButSelectable) {
    QWidget window;
    auto* price = new Kepnum(&window);
    price->setFormato("12,2");
    price->setV(Variant(1344.915));
    auto* note = new Keptxb(&window);
    note->setText(u"Nota del artículo"_qs);
    window.show();
    QApplication::setActiveWindow(&window);
    for (KepControl* c : std::initializer_list<KepControl*>{price, note}) {
        const QString before = c->Text();
        c->setLocked(true);
        c->SetFocus();
        EXPECT_TRUE(c->editor()->hasFocus()) << c->metaObject()->className();
        type(*c, Qt::Key_5, "5");
        type(*c, Qt::Key_Backspace, "");
        EXPECT_EQ(c->Text(), before) << c->metaObject()->className();
        type(*c, Qt::Key_A, "\x01", Qt::ControlModifier);  // select all
        EXPECT_EQ(c->SelLength(), before.size()) << c->metaObject()->className();
        c->setLocked(false);
        type(*c, Qt::Key_7, "7");  // replaces the selection
        EXPECT_EQ(c->Text(), "7") << c->metaObject()->className();
    }
    EXPECT_EQ(price->v(), Variant(7.0));
}

TEST(KepControls, ComboListsRowsAndKeepsText) {
    Kepcbo c;
    int changes = 0;
    QObject::connect(&c, &KepControl::changed, [&] { ++changes; });
    c.resize(60, 22);
    const QString largo = QStringLiteral("BOMBAS DE COMBUSTIBLE");
    c.LlenaLista(rows({{Variant("Bosch")}, {Variant("Fram")}, {Variant(u"Ñandú"_qs)}, {Variant(largo)}}), 0);
    EXPECT_EQ(c.ListCount(), 4);
    // The drop-down list shows the longest name whole, however narrow the box.
    const QAbstractItemView* lista = c.findChild<QComboBox*>()->view();
    EXPECT_GT(lista->minimumWidth(), QFontMetrics(lista->font()).horizontalAdvance(largo) +
                                         lista->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    EXPECT_EQ(c.List(2), u"Ñandú"_qs);
    EXPECT_EQ(c.v(), Variant(""));
    EXPECT_EQ(changes, 0);
    c.setV(Variant("Fram"));
    EXPECT_EQ(c.v(), Variant("Fram"));
    EXPECT_EQ(changes, 1);
    c.setText("");
    EXPECT_EQ(c.v(), Variant(""));
    EXPECT_EQ(changes, 2);
    c.setText("otra");  // typed text not in the list
    EXPECT_EQ(c.v(), Variant("otra"));
}

// What the customer types is what the combo holds: the list only suggests, in a popup, every
// name that contains the text; leaving the box keeps the typed text.
TEST(KepControls, ComboSuggestsWithoutReplacingTheTypedText) {
    QWidget window;
    auto* c = new Kepcbo(&window);
    auto* other = new QLineEdit(&window);
    other->move(0, 40);
    c->LlenaLista(rows({{Variant("AMORTIGUADORES")}, {Variant("FILTROS DE ACEITE")}, {Variant("FILTROS DE AIRE")}}), 0);
    window.show();
    QApplication::setActiveWindow(&window);
    c->editor()->setFocus();
    auto* combo = c->findChild<QComboBox*>();
    for (QChar ch : QStringLiteral("filtro")) type(*c, 0, QString(ch));
    EXPECT_EQ(c->v(), Variant("filtro"));
    EXPECT_EQ(combo->lineEdit()->text(), QStringLiteral("filtro"));
    ASSERT_NE(combo->completer(), nullptr);
    EXPECT_EQ(combo->completer()->completionCount(), 2);
    EXPECT_TRUE(combo->completer()->popup()->isVisible());
    for (QChar ch : QStringLiteral("s de ai")) type(*c, 0, QString(ch));
    EXPECT_EQ(combo->completer()->completionCount(), 1);
    other->setFocus();
    EXPECT_EQ(c->v(), Variant("filtros de ai"));
    // Chosen from the suggestions, a name is taken whole.
    c->setText(QString());
    c->editor()->setFocus();
    for (QChar ch : QStringLiteral("aceite")) type(*c, 0, QString(ch));
    ASSERT_EQ(combo->completer()->completionCount(), 1);
    QAbstractItemView* popup = combo->completer()->popup();
    popup->setCurrentIndex(popup->model()->index(0, 0));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(popup, &enter);
    EXPECT_EQ(c->v(), Variant("FILTROS DE ACEITE"));
}

TEST(KepControls, ChooserGivesKeyOfChosenRow) {
    Kepcbotxt c;
    Variant seen = Variant::null();
    int changes = 0;
    QObject::connect(&c, &KepControl::changed, [&] {
        ++changes;
        seen = c.v();
    });
    c.LlenaLista(rows({{Variant(12), Variant("{12} 15/01/2024")},
                       {Variant(7), Variant("{7} 15/01/2024")},
                       {Variant(3), Variant("{3} 02/01/2024")}}),
                 1);
    c.setText("");
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(c.v(), Variant(""));
    EXPECT_EQ(c.List(0), "{12} 15/01/2024");

    c.setListIndex(1);  // the customer picks the second order
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(seen, Variant(7));
    c.setV(Variant(" 3 "));
    EXPECT_EQ(c.Text(), "{3} 02/01/2024");
    EXPECT_EQ(seen, Variant(3));
    c.setVDirect(Variant("99"));
    EXPECT_EQ(c.v(), Variant(""));
    EXPECT_EQ(changes, 3);
}

TEST(KepControls, ChooserFindsARowByTheKeyTyped) {
    Kepcbotxt c;
    c.LlenaLista(rows({{Variant(21), Variant("{21} 28/11/2026")},
                       {Variant(20), Variant("{20} 24/11/2026")},
                       {Variant(9), Variant("{9} 24/08/2026")},
                       {Variant(17), Variant("{17} 04/10/2026")},
                       {Variant(2), Variant("{2} 19/06/2026")}}),
                 1);
    int changes = 0;
    QObject::connect(&c, &KepControl::changed, [&] { ++changes; });
    const int interval = QApplication::keyboardInputInterval();
    QApplication::setKeyboardInputInterval(60000);  // every key typed "in quick succession"
    struct Step {
        QString keys;
        Variant chosen;
    };
    // Digits typed together find the row with that key, else the first, in list order, whose
    // key they begin; a digit that no key continues with starts again; a digit that begins no
    // key leaves the choice.
    const Step steps[] = {{"9", Variant(9)},  {"2", Variant(2)},  {"0", Variant(20)},
                          {"1", Variant(17)}, {"3", Variant(17)}, {"21", Variant(21)}};
    for (const Step& s : steps) {
        for (QChar k : s.keys) type(c, 0, QString(k));
        EXPECT_EQ(c.v().toString(), s.chosen.toString()) << s.keys.toStdString();
    }
    EXPECT_EQ(changes, 6);  // "21" passes through 2
    // After a pause the digits start again; in the open list too.
    QApplication::setKeyboardInputInterval(0);
    QKeyEvent nine(QEvent::KeyPress, 0, Qt::NoModifier, "9");
    QApplication::sendEvent(static_cast<QComboBox*>(c.editor())->view(), &nine);
    EXPECT_EQ(c.v().toString(), "9");
    EXPECT_EQ(static_cast<QComboBox*>(c.editor())->view()->currentIndex().row(), 2);
    QApplication::setKeyboardInputInterval(interval);
}

TEST(KepControls, NoteBoxAndEditorMembers) {
    Keptxb b;
    b.setText("");
    b.setText(u"línea 1\nlínea 2"_qs);
    EXPECT_EQ(b.v(), Variant(u"línea 1\nlínea 2"_qs));
    b.setLocked(true);
    EXPECT_TRUE(b.locked());
    b.setSelStart(2);
    b.setSelLength(3);
    EXPECT_EQ(b.SelStart(), 2);
    EXPECT_EQ(b.SelLength(), 3);

    QWidget window;
    auto* e = new Kepnum(&window);
    e->setObjectName("tng");
    KepControl* editor = e;  // the grid engine's view
    editor->setVisible(false);
    EXPECT_FALSE(editor->Visible());
    editor->Move(1500, 300, 1245, 240);
    EXPECT_EQ(editor->geometry(), QRect(100, 20, 83, 16));
    editor->setLenCla(8);
    EXPECT_EQ(editor->LenCla(), 8);
    editor->setVDirect(Variant("12"));
    editor->setSelStart(0);
    editor->setSelLength(3);
    EXPECT_EQ(editor->SelStart(), 0);
    EXPECT_EQ(editor->SelLength(), 2);
    editor->setSelLength(0);
    editor->setSelStart(1);
    EXPECT_EQ(editor->SelStart(), 1);
    EXPECT_EQ(editor->SelLength(), 0);
    EXPECT_EQ(editor->name(), "tng");

    // Real focus: moving it to another control raises lostFocus on the editor.
    auto* other = new Keptxt(&window);
    int losses = 0;
    QObject::connect(editor, &KepControl::lostFocus, [&] { ++losses; });
    window.show();
    QApplication::setActiveWindow(&window);
    editor->setVisible(true);
    editor->SetFocus();
    EXPECT_TRUE(editor->editor()->hasFocus());
    other->SetFocus();
    EXPECT_TRUE(other->editor()->hasFocus());
    EXPECT_EQ(losses, 1);
}
