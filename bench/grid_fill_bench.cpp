// Fills an offscreen product-list grid through llenaG: 7 columns, every cell made by an owner
// method that returns the field's text and stripes every second row, the first column
// letting events run after each row, as the product list does.
#include "flexgrid.h"
#include "kepgrid.h"
#include "qtui.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include "win32.h"
#ifdef _WIN32
#include <psapi.h>
#else
#include <sys/resource.h>
#endif

namespace {

// The process's peak resident memory so far, in megabytes.
double peakMegabytes() {
#ifdef _WIN32
    // On Windows the peak working set from the process counters, in bytes, made megabytes; 0 when
    // the counters cannot be read.
    PROCESS_MEMORY_COUNTERS pmc{};
    if (!K32GetProcessMemoryInfo(GetCurrentProcess(), &pmc, sizeof pmc)) return 0;
    return static_cast<double>(pmc.PeakWorkingSetSize) / (1024.0 * 1024.0);
#else
    // Elsewhere ru_maxrss is read as kilobytes, so one division by 1024 gives megabytes.
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return static_cast<double>(ru.ru_maxrss) / 1024.0;
#endif
}

constexpr int kFields = 7;

// One column per field and one row per product: row 0 holds 1, "COD000000" and 1000.0, and row 3
// holds 4, "COD000003" and 1000.75. Columns 3 to 5 repeat every 40, 25 and 60 rows.
DataMatrix productRows(int rows) {
    DataMatrix m(kFields, rows);
    for (int r = 0; r < rows; ++r) {
        m.set(0, r, Variant(r + 1));
        m.set(1, r, Variant(QStringLiteral("COD%1").arg(r, 6, 10, QLatin1Char('0'))));
        m.set(2, r, Variant(QStringLiteral("Descripción del artículo %1").arg(r)));
        m.set(3, r, Variant(QStringLiteral("Automotor %1").arg(r % 40)));
        m.set(4, r, Variant(QStringLiteral("Proveedor %1").arg(r % 25)));
        m.set(5, r, Variant(QStringLiteral("Rubro %1").arg(r % 60)));
        m.set(6, r, Variant(1000.0 + r * 0.25));
    }
    return m;
}

struct Owner {
    OwnerMethods methods;
    // Each method returns field c as text. When field 0 is even (rows 1, 3, 5…, whose ids are 2,
    // 4, 6…), it also sets a[0] to the stripe colour. Only column 0's method lets events run, so
    // that happens once per row rather than once per cell.
    Owner() {
        for (int c = 0; c < kFields; ++c) {
            methods.add(QStringLiteral("colo%1").arg(c), [c](OwnerArgs& a) {
                const Variant& v = a.field(c);
                if (a.field(0).toInt() % 2 == 0) a[0] = Variant(QStringLiteral("BackColo&H8000000F"));
                if (c == 0) ui().processEvents();
                return v.isText() ? v : Variant(v.toString());
            });
        }
    }
};

void BM_GridFill(benchmark::State& state) {
    QtUi qtui;
    setUiServices(&qtui);
    const int rows = static_cast<int>(state.range(0));
    const Variant data(productRows(rows));
    Owner owner;
    int shown = 0;
    for (auto _ : state) {
        // A fresh grid and engine are set up with timing paused, so each iteration fills an empty
        // grid and only llenaG plus the event pass after it are timed.
        state.PauseTiming();
        FlexGrid grid;
        grid.SetWidth(16000);
        grid.SetHeight(6000);
        grid.show();
        auto engine = std::make_shared<kepGrid>();
        engine->setGrid(&grid);
        engine->funF = &owner.methods;
        engine->setColNec(0);
        const char* titles[] = {"Código", "Descripción", "Automotor", "Proveedor", "Rubro", "OEM", "Precio"};
        for (int c = 0; c < kFields; ++c)
            engine->tituG(QString::fromUtf8(titles[c]), 1400, -1, 9, QStringLiteral("Colo%1").arg(c));
        for (int f = 0; f < kFields; ++f) engine->setCampo(f, f == 0 ? 1 : 0);
        engine->setColAco(1);
        engine->Acomoda(330);
        QCoreApplication::processEvents();
        state.ResumeTiming();

        int cantRow = -1, lim = 0;
        shown = engine->llenaG(data, false, 1, {}, cantRow, lim);
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(shown);
    }
    setUiServices(nullptr);
    // Taken as an absolute value so the counter is positive whatever sign llenaG returns.
    state.counters["rows_shown"] = std::abs(shown);
    state.counters["peak_MB"] = peakMegabytes();
}

// peak_MB is the process's peak so far, so after the 50000-row run it may include memory left from
// earlier sizes.
BENCHMARK(BM_GridFill)->Arg(10000)->Arg(25000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    // Offscreen unless a platform is already named, so the grid can be shown without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
