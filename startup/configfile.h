#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>

// The nine connection parameters, addressed by slot 1 to 9 as the configuration file fills
// them. Every slot starts empty.
class ParamArray {
public:
    enum Slot { Server = 1, Database, User, Password, Backup, Port, Clav, Path, Name };
    static constexpr int kSlots = 9;

    QString& operator[](int slot) { return slots_.at(static_cast<size_t>(slot - 1)); }
    const QString& operator[](int slot) const { return slots_.at(static_cast<size_t>(slot - 1)); }

private:
    std::array<QString, kSlots> slots_;
};

// "P-ZQ-WEM.ini" in the program's folder.
QString configFilePath();

// Reads section `cla` of the configuration file at `path` into `b`: a header line is any line
// with "[" in it; the line right after "[cla]" always counts as a line of the section; keys
// are found anywhere in the upper-cased line, the first of SERVER: BD: USR: PWD: BACKUP:
// PORT: CLAV: PATH: NAME: decides the slot, and the value is the text after the line's first
// colon without outer spaces. A missing file shows "Falta P-ZQ-WEM.ini" and ends the program;
// an unreadable file, or the requested header as the last line, raises a KepError.
// Returns the empty text.
QString LeerParam(const QString& cla, ParamArray& b, const QString& path = configFilePath());

// The built-in defaults, used when the configuration file is missing: slots 1 to 6.
void SetParam(ParamArray& cnp);

// Ends the program with "Falta el Archivo: x" / "Faltan los Archivos: x, y" when any of the
// named files does not exist.
void ContrFiles(const QStringList& f);

// The file's lines: UTF-8 (with or without its mark) when the bytes are valid UTF-8, else
// Windows-1252; lines end at CR LF, LF or CR.
QStringList configLines(const QByteArray& data);
