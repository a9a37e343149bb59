// A workstation drawing numbers from the series the numbering test shares between two of
// them: numerador_puesto <connection string> <draws>. It says "listo" and waits for a line
// on its input, so that both start drawing together; then it draws from kepInte (table 7)
// and kepInteK (table 7, one key) in turn, keeping three numbers of four and letting the
// fourth go back, and writes "I|K <number> <1 kept, 0 given back>" per draw. Boxes shown are
// written as "BOX <text>"; an end of the program gives exit code 2.
#include "globals.h"
#include "kepinte.h"
#include "kepintek.h"
#include "scriptedui.h"

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) return 1;
    CadenaConexion = QString::fromLocal8Bit(argv[1]);
    const int draws = std::atoi(argv[2]);
    ScriptedUi ui;
    std::cout << "listo" << std::endl;
    std::string go;
    std::getline(std::cin, go);
    int code = 0;
    try {
        for (int i = 0; i < draws; ++i) {
            const bool kept = i % 4 != 3;
            {
                kepInte k;
                k.CreaInterno(7);
                const int n = k.Numero();
                k.Usado = kept;
                std::cout << "I " << n << ' ' << kept << '\n';
            }
            {
                kepInteK k;
                k.CreaInterno(7);
                const int n = k.Numero(QStringLiteral("Señal"));
                k.Usado = kept;
                std::cout << "K " << n << ' ' << kept << '\n';
            }
        }
    } catch (const ProgramEnded&) {
        code = 2;
    }
    for (const ScriptedUi::Box& box : ui.boxes) std::cout << "BOX " << box.text.toStdString() << '\n';
    std::cout.flush();
    return code;
}
