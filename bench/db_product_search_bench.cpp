// The product search's two statements (the count and the 100-row list, with one search text)
// on a 200,000-product catalogue: through kepData as the search window runs them, and the
// same translated statements straight through sqlite3. The difference is the database
// layer's own cost (connection, translation, typed values).
//
// The catalogue is made once by the demo maker in a folder of its own inside $ZQW_BENCH_FOLDER
// (default: zqw-bench in the user's cache folder) and kept for later runs.
#include "benchcatalogue.h"
#include "db/sqlitefunctions.h"
#include "db/tsqltranslator.h"
#include "globals.h"
#include "kepdata.h"
#include "sqlliterals.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>

namespace {

QString folder() { return benchCatalogue(); }

QString filter() {
    QString w;
    AgregaCond(w, QStringLiteral("ISNULL(p.prec,0)<>0 AND p.acti=1 AND ISNULL(p.list,0)=1"), QStringLiteral("Where"),
               QStringLiteral("And"));
    AgregaCond(w, QStringLiteral("p.nomb LIKE ") + SQLlike(Variant(QStringLiteral("filtro"))), QStringLiteral("Where"),
               QStringLiteral("And"));
    return w;
}

QString countQuery() {
    AgregaSQL(QStringLiteral("SELECT COUNT(*)"), true);
    for (const char* l : {"FROM Productos p", "LEFT JOIN MarcasProductos m ON p.pmar=m.pmar",
                          "LEFT JOIN ProdMarca AS pm ON p.prod=pm.prod", "LEFT JOIN MarcasAutomoviles a ON a.amar=pm.amar",
                          "LEFT JOIN Rubros AS r ON p.rubr=r.rubr"})
        AgregaSQL(QString::fromLatin1(l), false);
    AgregaSQL(filter(), false);
    return SQLcmd;
}

QString listQuery(const QString& top = QStringLiteral("100"), bool searchText = true) {
    AgregaSQL(QStringLiteral("SELECT TOP ") + SQLnum(Variant(top)), true);
    for (const char* l : {"p.prod,p.codi,p.nomb,a.nomb amar,m.nomb pmar,", "r.nomb rnom,p.coem,p.prec,",
                          "Row_Number() Over (Order By p.codi,a.nomb) AS orde,", "m.pmar prov,p.piva,p.nota",
                          "FROM Productos p", "LEFT JOIN MarcasProductos m ON p.pmar=m.pmar",
                          "LEFT JOIN ProdMarca AS pm ON p.prod=pm.prod", "LEFT JOIN MarcasAutomoviles a ON a.amar=pm.amar",
                          "LEFT JOIN Rubros AS r ON p.rubr=r.rubr"})
        AgregaSQL(QString::fromLatin1(l), false);
    AgregaSQL(searchText ? filter() : filter().section(QStringLiteral(" And "), 0, 0), false);
    AgregaSQL(QStringLiteral("ORDER BY p.codi,a.nomb"), false);
    return SQLcmd;
}

void setConnectionString() {
    CadenaConexion = QStringLiteral(
                         "Provider=SQLOLEDB.1;Password=;User ID=vorn;Data Source=sqlite:%1,0;Extended "
                         "Properties=\"Database=ZQW\";Packet Size=4096;Workstation ID=BENCH")
                         .arg(folder());
}

// "Hay más" on the whole catalogue: 50,000 rows of the list through GetRows.
void BM_KepDataRows50000(benchmark::State& state) {
    setConnectionString();
    const QString sql = listQuery(QStringLiteral("50000"), false);
    for (auto _ : state) {
        kepData k;
        RecordsetRef rs;
        k.OpenQ(rs, sql, QString(), 1, false, 30);
        state.counters["rows"] = rs->GetRows().rowCount();
        k.CloseQ();
    }
}

void BM_SqliteRows50000(benchmark::State& state) {
    const QByteArray sql = db::TSqlTranslator(QStringLiteral("ZQW")).translate(listQuery(QStringLiteral("50000"), false)).toUtf8();
    sqlite3* db = nullptr;
    sqlite3_open_v2(QDir(folder()).filePath(QStringLiteral("ZQW.db")).toUtf8().constData(), &db,
                    SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    db::registerSqliteExtensions(db);
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql.constData(), static_cast<int>(sql.size()), &st, nullptr);
        long long rows = 0, bytes = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            ++rows;
            for (int i = 0; i < sqlite3_column_count(st); ++i)
                if (sqlite3_column_type(st, i) == SQLITE_TEXT) bytes += sqlite3_column_text(st, i)[0];
        }
        benchmark::DoNotOptimize(bytes);
        sqlite3_finalize(st);
        state.counters["rows"] = static_cast<double>(rows);
    }
    sqlite3_close(db);
}

// With `newText`, each run's statement differs (in trailing blanks) from the last 64, as a new
// search text makes it: its translation is never found among those kept by the connection.
void BM_KepData(benchmark::State& state, bool list, bool newText = false) {
    setConnectionString();
    const QString sql = list ? listQuery() : countQuery();
    QList<QString> texts;
    for (int i = 0; i < (newText ? 64 : 1); ++i) texts.append(sql + QString(i, u' '));
    long long rows = 0;
    qsizetype run = 0;
    for (auto _ : state) {
        kepData k;
        RecordsetRef rs;
        k.OpenQ(rs, texts.at(run++ % texts.size()), QString(), 1, false, 30);
        if (list) {
            rows = rs->GetRows().rowCount();
        } else {
            rows = rs->Fields(0).Value().toInt();
        }
        k.CloseQ();
    }
    state.counters["rows"] = static_cast<double>(rows);
}

// The translated statement on a sqlite3 connection with the same functions and collation.
// With `reopen`, the connection is opened and closed around each run, as kepData does; with
// `qtTexts`, each text is also made a QString, as any Qt consumer of the rows must.
void BM_Sqlite(benchmark::State& state, bool list, bool reopen, bool qtTexts = false) {
    const QByteArray sql = db::TSqlTranslator(QStringLiteral("ZQW")).translate(list ? listQuery() : countQuery()).toUtf8();
    const QByteArray mainPath = QDir(folder()).filePath(QStringLiteral("ZQW.db")).toUtf8();
    const QByteArray attach =
        "ATTACH DATABASE '" + QDir(folder()).filePath(QStringLiteral("ZQW_VORN.db")).toUtf8() + "' AS ZQW_VORN";
    sqlite3* db = nullptr;
    auto open = [&] {
        sqlite3_open_v2(mainPath.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        db::registerSqliteExtensions(db);
        sqlite3_exec(db, attach.constData(), nullptr, nullptr, nullptr);
    };
    if (!reopen) open();
    long long rows = 0;
    for (auto _ : state) {
        if (reopen) open();
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql.constData(), static_cast<int>(sql.size()), &st, nullptr);
        rows = 0;
        long long bytes = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            ++rows;
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
                switch (sqlite3_column_type(st, i)) {
                    case SQLITE_INTEGER: bytes += list ? sqlite3_column_int64(st, i) & 1 : sqlite3_column_int64(st, i); break;
                    case SQLITE_FLOAT: bytes += sqlite3_column_double(st, i) > 0; break;
                    case SQLITE_TEXT:
                        if (qtTexts) {
                            const QString t = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)),
                                                                sqlite3_column_bytes(st, i));
                            bytes += t.size();
                        } else {
                            bytes += sqlite3_column_text(st, i)[0];
                        }
                        break;
                    default: break;
                }
            }
        }
        if (!list) rows = bytes;  // the count's one value
        benchmark::DoNotOptimize(bytes);
        sqlite3_finalize(st);
        if (reopen) sqlite3_close(db);
    }
    if (!reopen) sqlite3_close(db);
    state.counters["rows"] = static_cast<double>(rows);
}

// The translation alone, for the list statement.
void BM_Translate(benchmark::State& state) {
    const QString sql = listQuery();
    const db::TSqlTranslator t(QStringLiteral("ZQW"));
    for (auto _ : state) benchmark::DoNotOptimize(t.translate(sql));
}

// The fixed cost of one OpenQ / CloseQ round (connection from the pool, translation, one value).
void BM_KepDataRound(benchmark::State& state) {
    setConnectionString();
    const QString sql = QStringLiteral("SELECT TOP 1 prod FROM Productos");
    for (auto _ : state) {
        kepData k;
        RecordsetRef rs;
        k.OpenQ(rs, sql, QString(), 1, false, 30);
        benchmark::DoNotOptimize(rs->Fields(0).Value());
        k.CloseQ();
    }
}

// The machine is shared: the least time of the repetitions is the steadiest figure.
double least(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

BENCHMARK(BM_Translate)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", least);
BENCHMARK(BM_KepDataRows50000)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", least);
BENCHMARK(BM_SqliteRows50000)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", least);
BENCHMARK(BM_KepDataRound)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", least);

BENCHMARK_CAPTURE(BM_KepData, count, false)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", least);
BENCHMARK_CAPTURE(BM_Sqlite, count_open_connection, false, false)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", least);
BENCHMARK_CAPTURE(BM_Sqlite, count_connection_per_run, false, true)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", least);
BENCHMARK_CAPTURE(BM_KepData, list100, true)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", least);
BENCHMARK_CAPTURE(BM_KepData, list100_new_text, true, true)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", least);
BENCHMARK_CAPTURE(BM_Sqlite, list100_open_connection, true, false)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", least);
BENCHMARK_CAPTURE(BM_Sqlite, list100_open_connection_qt_texts, true, false, true)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", least);
BENCHMARK_CAPTURE(BM_Sqlite, list100_connection_per_run, true, true)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", least);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchCatalogue().isEmpty()) return 1;  // made before the first timing; the reason is printed
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
