#pragma once

class QApplication;

// What the program's windows expect of the desktop they run on: Qt's own standard buttons and
// dialogs in Spanish, and one compact font that the grids' column widths were made for.
namespace escritorio {

// Loads Qt's Spanish translation of its standard texts ("Aceptar", "Sí", "Cancelar", the file
// dialog). False when the translation is not installed; the texts then stay in English.
bool cargaTraduccion(QApplication& app);

// The application font: 8-point Liberation Sans (the metrics of the 8-point Windows font the
// column widths in twips were designed for), or the nearest sans font present.
void fijaFuente(QApplication& app);

}  // namespace escritorio
