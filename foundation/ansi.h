#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

// Windows-1252, the code page of the program's 8-bit text files (error log, price list); a
// configuration file is read as UTF-8 first and in this code page only when it is not valid
// UTF-8. Qt 6.4 has no converter for it, so the table is ours.

// Unicode to Windows-1252; a character the code page lacks becomes '?'.
QByteArray toAnsi(const QString& text);
// The same, appended to `out` (for writers that fill one buffer line after line).
void appendAnsi(QByteArray& out, QStringView text);
// Windows-1252 to Unicode; the five unassigned bytes map to the C1 code points of the same value.
QString fromAnsi(const QByteArray& bytes);
