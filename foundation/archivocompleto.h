#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include <memory>

class QFile;
class QSaveFile;

// A file that takes its new content whole or not at all. The content is written to a
// temporary file beside the chosen one, handed to the disk and renamed over it. In a folder
// that takes no new files but lets the chosen file be written, it is written over that file
// itself, whose old bytes are kept until the new ones are on the disk and put back whole on
// any failure. Either way a failure leaves the chosen file as it was (unless the disk refuses
// putting it back too, which `motivo` then says), and `motivo` says why in the customer's words.
class ArchivoCompleto {
public:
    explicit ArchivoCompleto(const QString& nombre);
    ~ArchivoCompleto();  // unless written, nothing is left behind and the chosen file is as it was
    ArchivoCompleto(const ArchivoCompleto&) = delete;
    ArchivoCompleto& operator=(const ArchivoCompleto&) = delete;

    // Gets the file ready to be written; false when it cannot be (see motivo).
    bool abre();
    // Writes `datos` as the whole content of the file opened by abre; true only when it is all
    // on the disk under the chosen name.
    bool escribe(const QByteArray& datos);
    // Why abre or escribe failed, in one or two sentences; empty while nothing failed.
    const QString& motivo() const { return motivo_; }

    // How a file's writes are handed to the disk: true when the disk took them. A disk that
    // takes them only at that point (a network share, a failing disk) reports its failure
    // here. Tests put a failing one in place of the system's; returns the one it replaces.
    using ADisco = bool (*)(int descriptor);
    static ADisco fijaADisco(ADisco aDisco);

private:
    // Entregar: the disk refused the writes handed to it; Restituir: after a failure in place,
    // the old content could not be put back whole.
    enum class Etapa { Abrir, Escribir, Entregar, Reemplazar, Restituir };
    void anota(Etapa etapa, int causa, const QFileDevice& archivo);
    bool escribeEnSuLugar(const QByteArray& nueva, Etapa& etapa, int& causa);

    QString nombre_;
    std::unique_ptr<QSaveFile> temporal_;
    std::unique_ptr<QFile> enSuLugar_;
    QByteArray vieja_;  // the chosen file's bytes, while it is written in place
    QString motivo_;
};
