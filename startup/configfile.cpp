/*
 * Finds and decodes the configuration file, splits it into lines and copies the keyed values of
 * one section into a ParamArray. It also holds the built-in connection defaults and a check that
 * ends the program when named files are missing. LeerParam reads its lines through configLines and
 * passes each section line to storeKeyLine, which fills at most one slot per line.
 */
#include "configfile.h"

#include "ansi.h"
#include "keperror.h"
#include "uiservices.h"
#include "variant.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace {

// Keys in the order they are tried; the position + 1 is the slot.
constexpr const char* kKeys[ParamArray::kSlots] = {"SERVER:", "BD:",   "USR:",  "PWD:", "BACKUP:",
                                                   "PORT:",   "CLAV:", "PATH:", "NAME:"};

// Reading the line after a header that is itself the last line runs past the end of the file.
constexpr long long kInputPastEnd = 62;
constexpr long long kFileAccessError = 75;

// Keys are tried in kKeys order and the first match wins, so "USR: a PWD: b" lands in slot 3 with
// the value "a PWD: b", because the value starts after the line's first colon. A line with no key
// changes nothing.
void storeKeyLine(const QString& line, ParamArray& b) {
    const QString upper = line.toUpper();
    for (int k = 0; k < ParamArray::kSlots; ++k) {
        if (!upper.contains(QLatin1String(kKeys[k]))) continue;
        b[k + 1] = trimSpaces(line.mid(line.indexOf(u':') + 1));
        return;
    }
}

}  // namespace

QString configFilePath() {
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("P-ZQ-WEM.ini"));
}

QStringList configLines(const QByteArray& data) {
    QString text;
    // A leading UTF-8 byte order mark is dropped before decoding.
    if (data.startsWith("\xEF\xBB\xBF")) {
        text = QString::fromUtf8(data.mid(3));
    } else {
        // Stateless decoding reports invalid bytes through hasError, so text that is not valid
        // UTF-8 is decoded again, whole, by fromAnsi.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        text = utf8.decode(data);
        if (utf8.hasError()) text = fromAnsi(data);
    }
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n') continue;
        lines.append(text.mid(start, i - start));
        // A CR directly followed by LF is one break, so "a\r\nb" gives two lines while "a\r\rb"
        // gives an empty line between them.
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') ++i;
        start = i + 1;
    }
    // Text after the last break becomes a line; a final break adds no empty line.
    if (start < text.size()) lines.append(text.mid(start));
    return lines;
}

QString LeerParam(const QString& cla, ParamArray& b, const QString& path) {
    if (!QFileInfo::exists(path)) {
        ui().messageBox(MsgIcon::Critical, QStringLiteral("DETENIDO"),
                        QStringLiteral("Falta ") + QFileInfo(path).fileName(), MsgButtons::Ok);
        ui().endProgram(salida::kFaltaArchivo);
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw KepError(kFileAccessError, QStringLiteral("Path/File access error"), path);
    const QStringList lines = configLines(file.readAll());
    file.close();

    const QString header = u'[' + cla + u']';
    bool inSection = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i);
        // Any line with "[" closes the current section, so another header stops the reading until
        // cla appears again. A repeated header reopens the section, and its keys overwrite the
        // earlier ones.
        if (line.contains(u'[')) {
            inSection = false;
            if (line.contains(header)) {
                inSection = true;
                if (++i >= lines.size())
                    throw KepError(kInputPastEnd, QStringLiteral("Input past end of file"), path);
                line = lines.at(i);
            }
        }
        if (!inSection) continue;
        storeKeyLine(line, b);
    }
    return QString();
}

void SetParam(ParamArray& cnp) {
    cnp[ParamArray::Server] = QStringLiteral("srvzqw");
    cnp[ParamArray::Database] = QStringLiteral("ZQW");
    cnp[ParamArray::User] = QStringLiteral("vorn");
    cnp[ParamArray::Password] = QStringLiteral("A721BFA3F4A199711A08ACFEB5B7E13BFA6E8C72F8");
    cnp[ParamArray::Backup] = QString();
    cnp[ParamArray::Port] = QStringLiteral("56860");
}

void ContrFiles(const QStringList& f) {
    QStringList missing;
    for (const QString& name : f)
        if (!QFileInfo::exists(name)) missing.append(name);
    if (missing.isEmpty()) return;
    const QString list = missing.join(QStringLiteral(", "));
    const QString text = list.contains(u',') ? QStringLiteral("Faltan los Archivos: ") + list
                                             : QStringLiteral("Falta el Archivo: ") + list;
    ui().messageBox(MsgIcon::Critical, appTitle(), text, MsgButtons::Ok);
    ui().endProgram(salida::kFaltaArchivo);
}
