// The CSV price list of the 200,000-product catalogue, with and without the car-make column,
// side by side with the sqlite3 shell running the same translated statement into a file
// ("sqlite3 -csv", with the program's collation and functions loaded as an extension).
//
// Each iteration runs both, one after the other, so that the ratio holds under the same load.
// Time: the program's export, from the click to the completion box (statement, every line
// written, the event pump per line). Counters: sqlite3_ms (the shell, as a whole process),
// ratio (program / shell), lines, and peak_MB: how far the process's resident memory rose
// above where it stood before the export (flat in the number of rows when the file is written
// straight from the recordset).
//
// The catalogue is built once inside $ZQW_BENCH_FOLDER (see benchcatalogue.h) and reused.

#include "benchventana.h"
#include "fVorn.h"
#include "globals.h"
#include "keptxt.h"
#include "db/tsqltranslator.h"
#include "uiservices.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

using Reloj = std::chrono::steady_clock;

QTemporaryDir& salida() {
    static QTemporaryDir dir;
    return dir;
}

// The program's UI services: the save dialog answers a file in a temporary folder, the
// completion box is accepted, any other box stops the benchmark.
class UiExporta final : public BenchUi {
public:
    MsgAnswer messageBox(MsgIcon i, const QString& t, const QString& x, MsgButtons b) override {
        if (x == QString::fromUtf16(u"Generación Concluida")) return MsgAnswer::Ok;
        return BenchUi::messageBox(i, t, x, b);
    }
    QString saveFileName(const QString&, const QString&, const QString&, const QString&) override {
        return salida().filePath(QStringLiteral("programa.csv"));
    }
};

// Resident memory in kB from /proc/self/status ("VmRSS" now, "VmHWM" its peak).
long memoria(const char* campo) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& linea : f.readAll().split('\n'))
        if (linea.startsWith(campo)) return linea.mid(static_cast<qsizetype>(std::strlen(campo)) + 1).trimmed().split(' ').value(0).toLong();
    return 0;
}

// Starts a new peak of the resident memory.
void reiniciaPico() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

long lineas(const QString& ruta) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    return f.readAll().count('\n');
}

double segundos(Reloj::time_point desde) {
    return std::chrono::duration<double>(Reloj::now() - desde).count();
}

// The shell on the statement the program ran last, its rows written to a file. Where the
// extension is not built (no system sqlite3 shell), nothing is run and the time is 0.
double shell(const QString& sql) {
#ifndef ZQW_SQLITE_EXT
    Q_UNUSED(sql);
    return 0;
#else
    const QString archivo = salida().filePath(QStringLiteral("sqlite3.csv"));
    QProcess p;
    p.setStandardOutputFile(archivo);
    const QString traducida = db::TSqlTranslator(QStringLiteral("ZQW")).translate(sql);
    const auto inicio = Reloj::now();
    p.start(QStringLiteral("sqlite3"),
            {QStringLiteral("-csv"), QStringLiteral("-cmd"), QStringLiteral(".load " ZQW_SQLITE_EXT),
             benchCarpeta() + QStringLiteral("/ZQW.db"), traducida});
    if (!p.waitForFinished(-1) || p.exitCode() != 0) {
        std::fprintf(stderr, "sqlite3 failed: %s\n%s\n", p.readAllStandardError().constData(),
                     qPrintable(traducida));
        std::exit(1);
    }
    return segundos(inicio);
#endif
}

// `nombre`: the text typed in the name box (empty: the whole catalogue).
void BM_ListaPrecios(benchmark::State& state, bool marca, const char* nombre) {
    fVorn& f = benchVentana();
    f.txtBus[1]->setText(QString::fromUtf8(nombre));
    QApplication::processEvents();
    f.chkD->setChecked(marca);
    double programa = 0, sqlite = 0;
    long pico = 0;
    for (auto _ : state) {
        const long antes = memoria("VmRSS:");
        reiniciaPico();
        const auto inicio = Reloj::now();
        f.cmdE_Click();
        const double t = segundos(inicio);
        pico = std::max(pico, memoria("VmHWM:") - antes);
        state.SetIterationTime(t);
        programa += t;
        sqlite += shell(SQLcmd);
    }
    const long filas = lineas(salida().filePath(QStringLiteral("programa.csv"))) - 1;
    if (sqlite > 0 && filas != lineas(salida().filePath(QStringLiteral("sqlite3.csv")))) {
        std::fprintf(stderr, "note: the program and the shell wrote different numbers of lines\n");
    }
    state.counters["lines"] = static_cast<double>(filas);
    state.counters["sqlite3_ms"] = sqlite * 1000.0 / static_cast<double>(state.iterations());
    if (sqlite > 0) state.counters["ratio"] = programa / sqlite;
    state.counters["peak_MB"] = static_cast<double>(pico) / 1024.0;
}

}  // namespace

// About a tenth of the catalogue first: the whole catalogue after it should raise the resident
// memory no further if the export does not grow with the rows.
BENCHMARK_CAPTURE(BM_ListaPrecios, del_marca, true, "DEL")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK_CAPTURE(BM_ListaPrecios, todo, false, "")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK_CAPTURE(BM_ListaPrecios, todo_marca, true, "")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

int main(int argc, char** argv) {
    UiExporta ui;
    return benchMain(argc, argv, ui);
}
