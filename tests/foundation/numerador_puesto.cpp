// A workstation drawing numbers from the series the numbering test shares between two of
// them: numerador_puesto <connection string> <draws> <I|K>. It says "listo" and waits for a
// line on its input, so that both start drawing together; then it draws from kepInte (I,
// table 7) or kepInteK (K, table 7, one key), keeping three numbers of four and letting the
// fourth go back, and writes "<number> <1 kept, 0 given back>" per draw. "desde <t>" and
// "hasta <t>" give the moments its first draw began and its last one ended, in ticks of the
// machine's steady clock, which every process shares. Boxes shown are written as
// "BOX <text>"; an end of the program gives exit code 2.
#include "globals.h"
#include "kepinte.h"
#include "kepintek.h"
#include "scriptedui.h"

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 4) return 1;
    CadenaConexion = QString::fromLocal8Bit(argv[1]);
    const int draws = std::atoi(argv[2]);
    const bool keyed = std::string(argv[3]) == "K";
    ScriptedUi ui;
    std::cout << "listo" << std::endl;
    std::string go;
    std::getline(std::cin, go);
    auto ahora = [] { return std::chrono::steady_clock::now().time_since_epoch().count(); };
    std::cout << "desde " << ahora() << '\n';
    int code = 0;
    try {
        for (int i = 0; i < draws; ++i) {
            const bool kept = i % 4 != 3;
            int n = 0;
            if (keyed) {
                kepInteK k;
                k.CreaInterno(7);
                n = k.Numero(QStringLiteral("Señal"));
                k.Usado = kept;
            } else {
                kepInte k;
                k.CreaInterno(7);
                n = k.Numero();
                k.Usado = kept;
            }
            std::cout << n << ' ' << kept << '\n';
        }
        std::cout << "hasta " << ahora() << '\n';
    } catch (const ProgramEnded&) {
        code = 2;
    }
    for (const ScriptedUi::Box& box : ui.boxes) std::cout << "BOX " << box.text.toStdString() << '\n';
    std::cout.flush();
    return code;
}
