// Another program beside the one an order test drives:
//   otra_instancia retiene <database file> <milliseconds>
//     holds the write lock of the database file for that long; says "retenida" once it holds
//     it and "soltada" once it has let it go.
//   otra_instancia pide <connection string> <customer code>
//     a second instance of the program: the main window of that customer on workstation TEST,
//     offscreen. It says "listo" once its cart is shown and waits for a line on its input,
//     then presses "Generar Pedido" and writes each box it showed as "BOX <text>"; an end of
//     the program gives exit code 2.
//   otra_instancia agrega <connection string> <customer code> <product id>
//     the same, but it puts the product list's cursor on a row of that product first and
//     presses "Agregar item" (exit code 3 when the list shows no such product).
#include "fVorn.h"

#include "filas.h"
#include "flexgrid.h"
#include "globals.h"
#include "kepgrid.h"
#include "registrotemporal.h"
#include "scriptedui.h"

#include <QApplication>
#include <QPushButton>

#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>

namespace {

int retiene(const char* archivo, int ms) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(archivo, &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) return 1;
    sqlite3_busy_timeout(db, 30000);
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return 1;
    std::cout << "retenida" << std::endl;
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    const int rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    std::cout << "soltada" << std::endl;
    return rc == SQLITE_OK ? 0 : 1;
}

// Runs "pide" (button 2) or "agrega" (button 0, with the product id in argv[4]).
int instancia(int argc, char** argv, int boton) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ScriptedUi ui;
    RegistroTemporal registro;
    CadenaConexion = QString::fromLocal8Bit(argv[2]);
    CadenaConexion2.clear();
    ModoSQL = true;
    NombreEquipo = QStringLiteral("TEST");
    int code = 0;
    {
        fVorn f;
        f.msClie = QString::fromLocal8Bit(argv[3]);
        f.msClieNom = QStringLiteral("Otro");
        f.show();
        for (int i = 0; i < 10; ++i) QApplication::processEvents();
        if (boton == 0) {
            const double prod = QString::fromLocal8Bit(argv[4]).toDouble();
            int r = 0;
            while (r <= f.grd0->LimGS(2) && f.grd0->Gset(FilaProducto::prod, r).toDouble() != prod) ++r;
            if (r > f.grd0->LimGS(2)) return 3;
            f.msg[0]->SetRow(r + 1);
        }
        std::cout << "listo" << std::endl;
        std::string go;
        std::getline(std::cin, go);
        try {
            f.cmdPedi[static_cast<size_t>(boton)]->click();
        } catch (const ProgramEnded&) {
            code = 2;
        }
        if (ui.ended > 0) code = 2;  // ended where the click was dispatched
        f.hide();
    }
    for (const ScriptedUi::Box& box : ui.boxes) std::cout << "BOX " << box.text.toStdString() << '\n';
    std::cout.flush();
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "retiene") return retiene(argv[2], std::atoi(argv[3]));
    if (argc == 4 && std::string(argv[1]) == "pide") return instancia(argc, argv, 2);
    if (argc == 5 && std::string(argv[1]) == "agrega") return instancia(argc, argv, 0);
    return 1;
}
