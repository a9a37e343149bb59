#pragma once

#include "flexgrid.h"
#include "kepgrid.h"
#include "scriptedui.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QWidget>

#include <memory>
#include <ostream>

// Readable values in test failures.
inline void PrintTo(const Variant& v, std::ostream* os) {
    *os << "Variant(type " << static_cast<int>(v.type()) << ", \"" << v.toString().toStdString()
        << "\")";
}

// A real grid control (offscreen), an engine bound to it, the owner's method table and the
// scripted UI services.
class GridFixture : public ::testing::Test {
protected:
    GridFixture() : engine(std::make_shared<kepGrid>()) {
        grid.SetWidth(6000);
        grid.SetHeight(3000);
        grid.SetRows(13);
        engine->setGrid(&grid);
        engine->funF = &owner;
    }

    // Columns showing fields 0..n-1 as text (kind 1), each 1000 twips; field types as given.
    void defineTextColumns(int n, std::initializer_list<int> types = {}) {
        for (int c = 0; c < n; ++c)
            engine->tituG(QStringLiteral("T%1").arg(c), 1000, c, 1, QString());
        int f = 0;
        for (int t : types) engine->setCampo(f++, t);
    }

    static DataMatrix rows(std::initializer_list<std::initializer_list<Variant>> data) {
        DataMatrix m;
        for (const auto& row : data) m.appendRow(std::vector<Variant>(row));
        return m;
    }

    int fill(const DataMatrix& m, int tipo, int limCarga = 0, const QList<int>& noVan = {}) {
        int cantRow = -1;
        return engine->llenaG(Variant(m), false, tipo, noVan, cantRow, limCarga);
    }

    ScriptedUi ui;
    FlexGrid grid;
    OwnerMethods owner;
    std::shared_ptr<kepGrid> engine;
};

// A window holding a grid control and a line edit that could take the keyboard focus from it.
// show() shows it, makes it the active window and gives the grid the focus.
struct GridWindow {
    GridWindow() {
        window.resize(500, 300);
        grid->setGeometry(0, 0, 400, 200);
        other->setGeometry(0, 260, 100, 20);
    }
    void show() {
        window.show();
        QApplication::setActiveWindow(&window);
        grid->setFocus();
    }

    QWidget window;
    FlexGrid* grid = new FlexGrid(&window);
    QLineEdit* other = new QLineEdit(&window);
};
