// The product search on the 200,000-product catalogue, side by side in one run:
//   Nativo_*   the engine's own limit: the translated statements on a copy of the catalogue
//              with SQLite's built-in LIKE and NOCASE collation (no functions of ours). Those
//              fold only ASCII letters: on the texts measured here they find the same rows as
//              ours (43,921, 18,918 and 17,092 in all; "bujía" is typed as the catalogue writes
//              it), but not on every text ('%BUJÍA%' finds no "bujía" there), so their figures
//              are of the same work only on texts like these;
//   Motor_*    the same statements on the catalogue with our LIKE and collation, straight
//              through the sqlite3 C API, on a connection set as the program's layer sets its
//              own and each value read in its type as the layer reads it: the floor under Capa_*;
//   Capa_*     the two statements of a keystroke through kepData (connection, translation,
//              typed values), as the search window runs them;
//   Tecla      one keystroke, count and list up to the painted grid;
//   HayMas     "Hay más" loading a search of about 20,000 rows into the painted grid.
//
// The catalogue is built once inside $ZQW_BENCH_FOLDER (see benchcatalogue.h) and reused. The
// machine may be shared: run with --benchmark_repetitions and compare medians.

#include "benchventana.h"
#include "busqueda.h"
#include "fVorn.h"
#include "flexgrid.h"
#include "globals.h"
#include "kepgrid.h"
#include "kepdata.h"
#include "keptxt.h"
#include "db/sqlitefunctions.h"
#include "db/tsqltranslator.h"
#include "uiservices.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>

#include <cstdio>
#include <memory>

namespace {

// The engine alone: the translated statements straight through the sqlite3 C API on a connection
// set as the program's are, every row stepped and every column read in its own type. `nativo`:
// on the built-in rules' copy, without our functions.
class Motor {
public:
    explicit Motor(bool nativo) : nativo_(nativo) {
        const QString f = nativo ? benchBuiltinCatalogue() : benchCarpeta();
        if (f.isEmpty()) std::exit(1);
        sqlite3_open_v2(qPrintable(f + "/ZQW.db"), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        if (!nativo) db::registerSqliteExtensions(db_);
        // The file mapped as the program's connections map it.
        sqlite3_exec(db_, "PRAGMA mmap_size=268435456", nullptr, nullptr, nullptr);
        sqlite3_exec(db_, qPrintable("ATTACH '" + f + "/ZQW_VORN.db' AS ZQW_VORN"), nullptr, nullptr, nullptr);
    }
    ~Motor() { sqlite3_close(db_); }
    long corre(const QString& sql) {
        QString traducida = db::TSqlTranslator(QStringLiteral("ZQW")).translate(sql);
        if (nativo_) traducida.replace(QLatin1String(db::kTextCollation), QLatin1String("NOCASE"));
        const QByteArray texto = traducida.toUtf8();
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, texto.constData(), -1, &st, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "%s\n%s\n", sqlite3_errmsg(db_), texto.constData());
            std::exit(1);
        }
        long filas = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            // Each value in its own type, as the program's layer reads it (a number made text
            // would be work the program never does), short of making Qt values of them.
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                switch (sqlite3_column_type(st, c)) {
                    case SQLITE_INTEGER: benchmark::DoNotOptimize(sqlite3_column_int64(st, c)); break;
                    case SQLITE_FLOAT: benchmark::DoNotOptimize(sqlite3_column_double(st, c)); break;
                    case SQLITE_TEXT:
                        benchmark::DoNotOptimize(sqlite3_column_text(st, c));
                        benchmark::DoNotOptimize(sqlite3_column_bytes(st, c));
                        break;
                    case SQLITE_BLOB:
                        benchmark::DoNotOptimize(sqlite3_column_blob(st, c));
                        benchmark::DoNotOptimize(sqlite3_column_bytes(st, c));
                        break;
                    default: break;
                }
            }
            ++filas;
        }
        sqlite3_finalize(st);
        return filas;
    }

private:
    bool nativo_;
    sqlite3* db_ = nullptr;
};

// Searches typed into the name box, chosen so that the first matches about 45,000 rows and
// the second about 20,000 (printed with the results).
const char* const kAmplia = "ON";
const char* const kMedia = "DEL";
// A search text with an accent (the general LIKE path).
const char* const kAcento = "bujía";

void filtro(const char* texto, QString& filt) {
    filt = ArmaFiltro([&](const QString& tag) {
        return tag == "nomb" ? Variant(QString::fromUtf8(texto)) : Variant::null();
    });
}

void BM_DosSentencias(benchmark::State& state, bool nativo, const char* texto, long limite) {
    Motor motor(nativo);
    QString filt;
    filtro(texto, filt);
    long total = 0, filas = 0;
    (void)total;
    for (auto _ : state) {
        ArmaSQLdata(true, filt, 0);
        total = motor.corre(SQLcmd);
        ArmaSQLdata(false, filt, limite < 0 ? 1000000 : limite);
        filas = motor.corre(SQLcmd);
    }
    state.counters["rows"] = static_cast<double>(filas);
}

// The keystroke's two statements through kepData: the count read, then the list's rows.
void BM_Capa_DosSentencias(benchmark::State& state, const char* texto, long limite) {
    CadenaConexion = benchConexion();
    ModoSQL = true;
    QString filt;
    filtro(texto, filt);
    long filas = 0;
    for (auto _ : state) {
        kepData datos;
        RecordsetRef rs;
        ArmaSQLdata(true, filt, 0);
        datos.OpenQ(rs, SQLcmd, QString(), 1, false, 30);
        benchmark::DoNotOptimize(rs->Fields(0).Value());
        datos.CloseQ();
        ArmaSQLdata(false, filt, limite);
        datos.OpenQ(rs, SQLcmd, QString(), 1, false, 30);
        filas = rs->GetRows().rowCount();
        datos.CloseQ();
    }
    state.counters["rows"] = static_cast<double>(filas);
}

// One keystroke in the name box: the window's own search, up to the painted grid.
void BM_Tecla(benchmark::State& state, const char* texto) {
    fVorn& f = benchVentana();
    for (auto _ : state) {
        state.PauseTiming();
        f.txtBus[1]->setText(QString());
        QApplication::processEvents();
        state.ResumeTiming();
        f.txtBus[1]->setText(QString::fromUtf8(texto));  // the change event searches
        f.msg[0]->repaint();
    }
    state.SetLabel(f.lblCant->text().toStdString());
}

// "Hay más" after a search: every matching row loaded and painted.
void BM_HayMas(benchmark::State& state, const char* texto) {
    fVorn& f = benchVentana();
    for (auto _ : state) {
        state.PauseTiming();
        f.txtBus[1]->setText(QString());
        f.txtBus[1]->setText(QString::fromUtf8(texto));
        QApplication::processEvents();
        state.ResumeTiming();
        f.lblR_Click();
        f.msg[0]->repaint();
    }
    state.SetLabel(f.lblCant->text().toStdString());
}

}  // namespace

BENCHMARK_CAPTURE(BM_DosSentencias, Nativo_amplia_100, true, kAmplia, 100)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DosSentencias, Motor_amplia_100, false, kAmplia, 100)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Capa_DosSentencias, amplia_100, kAmplia, 100)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Tecla, amplia_100, kAmplia)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DosSentencias, Nativo_media_100, true, kMedia, 100)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DosSentencias, Motor_media_100, false, kMedia, 100)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Capa_DosSentencias, media_100, kMedia, 100)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Tecla, media_100, kMedia)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DosSentencias, Nativo_acento_100, true, kAcento, 100)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DosSentencias, Motor_acento_100, false, kAcento, 100)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Tecla, acento_100, kAcento)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DosSentencias, Nativo_media_todas, true, kMedia, -1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DosSentencias, Motor_media_todas, false, kMedia, -1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Capa_DosSentencias, media_todas, kMedia, 1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HayMas, media_todas, kMedia)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    BenchUi ui;
    return benchMain(argc, argv, ui);
}
