/*
 * Tests that RetenEntrada holds key and mouse input to one window while any hold is open, and
 * replays it once the last hold ends. Each test builds a Ventana: a shown window with a line edit
 * and a button whose clicks are counted. The cases cover nested holds, other windows passing input
 * straight through, a close request delayed until release, and input to a discarded control being
 * dropped.
 */
#include "retenentrada.h"
#include "teclas.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

struct Ventana {
    QWidget w;
    QLineEdit* edit = new QLineEdit(&w);
    QPushButton* boton = new QPushButton("b", &w);
    int clicks = 0;
    Ventana() {
        auto* l = new QVBoxLayout(&w);
        l->addWidget(edit);
        l->addWidget(boton);
        // The lambda captures this, so a Ventana must stay where it was built while its button can
        // be clicked.
        QObject::connect(boton, &QPushButton::clicked, [this] { ++clicks; });
        w.show();
    }
};

}  // namespace

TEST(RetenEntrada, HoldsKeysAndClicksUntilTheLastHoldEnds) {
    Ventana v;
    RetenEntrada reten(&v.w);
    reten.retener();
    reten.retener();
    teclea(v.edit, "ab");
    clic(v.boton);
    EXPECT_EQ(v.edit->text(), "");
    EXPECT_EQ(v.clicks, 0);
    // Six held events: a press and a release for each of "a" and "b", plus the button's press and
    // release.
    EXPECT_EQ(reten.retenidos(), 6);
    reten.soltar();
    // Released input is delivered through the event queue, so the checks run only after
    // processEvents.
    QApplication::processEvents();
    EXPECT_EQ(v.edit->text(), "");  // still held by the outer hold
    reten.soltar();
    QApplication::processEvents();
    EXPECT_EQ(v.edit->text(), "ab");
    EXPECT_EQ(v.clicks, 1);
    EXPECT_FALSE(reten.reteniendo());
    teclea(v.edit, "c");  // no hold: straight through
    EXPECT_EQ(v.edit->text(), "abc");
}

TEST(RetenEntrada, OtherWindowsAreNotHeld) {
    Ventana v, otra;
    RetenEntrada reten(&v.w);
    reten.retener();
    teclea(otra.edit, "x");
    EXPECT_EQ(otra.edit->text(), "x");
    reten.soltar();
}

TEST(RetenEntrada, CloseRequestWaitsForTheEndOfTheHold) {
    Ventana v;
    RetenEntrada reten(&v.w);
    reten.retener();
    // close() returns false because the close event is held; the window hides only after soltar.
    EXPECT_FALSE(v.w.close());
    EXPECT_TRUE(v.w.isVisible());
    reten.soltar();
    QApplication::processEvents();
    EXPECT_FALSE(v.w.isVisible());
}

TEST(RetenEntrada, InputToADiscardedControlIsDroppedNotKept) {
    Ventana v;
    RetenEntrada reten(&v.w);
    reten.descarta(v.boton);
    reten.retener();
    clic(v.boton);
    teclea(v.edit, "a");
    EXPECT_EQ(reten.retenidos(), 2);  // only the key press and release
    reten.soltar();
    QApplication::processEvents();
    EXPECT_EQ(v.clicks, 0);
    EXPECT_EQ(v.edit->text(), "a");
    clic(v.boton);  // no hold: the button works
    EXPECT_EQ(v.clicks, 1);
}
