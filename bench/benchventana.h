#pragma once

#include "benchcatalogue.h"
#include "fVorn.h"
#include "globals.h"
#include "uiservices.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QString>

#include <cstdio>
#include <cstdlib>

// What the benchmarks of the main window share: the catalogue's connection, the window opened
// on it, and UI services that stop the run on any unexpected box.

// The folder of the large catalogue; the run stops when it could not be made.
inline QString benchCarpeta() {
    const QString f = benchCatalogue();
    if (f.isEmpty()) std::exit(1);
    return f;
}

inline QString benchConexion() {
    return QStringLiteral("Provider=SQLOLEDB.1;Password=;Persist Security Info=True;User ID=vorn;"
                          "Initial Catalog=ZQW;Data Source=sqlite:%1,0;Workstation ID=BENCH")
        .arg(benchCarpeta());
}

// The program's UI services with the pump of the event loop the window yields to. Any box
// stops the run (a benchmark overrides messageBox to answer the boxes it expects).
class BenchUi : public UiServices {
public:
    MsgAnswer messageBox(MsgIcon, const QString& t, const QString& x, MsgButtons) override {
        std::fprintf(stderr, "box: %s: %s\n", qPrintable(t), qPrintable(x));
        std::exit(1);
    }
    void setBusy(bool) override {}
    void processEvents() override { QCoreApplication::processEvents(); }
    [[noreturn]] void endProgram(int code) override {
        std::fprintf(stderr, "program ended (see Error.log)\n");
        std::exit(code);
    }
};

// The main window on the catalogue for customer 1001, shown once and kept for the whole run.
inline fVorn& benchVentana() {
    static fVorn* f = [] {
        CadenaConexion = benchConexion();
        ModoSQL = true;
        NombreEquipo = "BENCH";
        auto* v = new fVorn;
        v->msClie = "    1001";
        v->msClieNom = "Bench";
        v->show();
        QApplication::processEvents();
        return v;
    }();
    return *f;
}

// The body of a window benchmark's main(): offscreen unless a platform is named, `ui`
// installed, the catalogue made before the first timing.
inline int benchMain(int argc, char** argv, UiServices& ui) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    setUiServices(&ui);
    benchCarpeta();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    setUiServices(nullptr);
    return 0;
}
