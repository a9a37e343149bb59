/*
 * Reads and writes single text or 32-bit number values of the current user through QSettings.
 * openRoot picks the store. On Windows it is the native registry under HKEY_CURRENT_USER, or under
 * the test key set by setWindowsTestRoot. Elsewhere it is a registered "reg" format whose reader
 * and writer keep a text file shaped like a registry export, where an Int QVariant is a dword and
 * anything else is quoted text. writeValue makes that file owner-only before QSettings writes it,
 * keyOf turns backslash keys into slash paths, and the public Lee and Graba functions convert
 * between Variant, QString and int32.
 */
#include "registro.h"

#include "keperror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTextStream>

#include <cmath>
#include <memory>

namespace {

#ifndef Q_OS_WIN
// Outside Windows the values live in a small text file shaped like a registry export, so that
// a number and a text stay apart:
//   [Software\ZQW]
//   "RemeM"=dword:00000001
//   "DataO"="text"
QString escapeText(const QString& s) {
    // Each character is mapped on its own, so a value stays on one line and a quote inside it
    // cannot end it: a"b\c becomes a\"b\\c.
    QString out;
    for (const QChar c : s) {
        switch (c.unicode()) {
            case u'\\': out += QStringLiteral("\\\\"); break;
            case u'"': out += QStringLiteral("\\\""); break;
            case u'\n': out += QStringLiteral("\\n"); break;
            case u'\r': out += QStringLiteral("\\r"); break;
            case 0: out += QStringLiteral("\\0"); break;
            default: out += c;
        }
    }
    return out;
}

// Reads a quoted text starting at `pos` (just after the opening quote); false when unclosed.
bool unescapeText(const QString& line, qsizetype& pos, QString& out) {
    for (; pos < line.size(); ++pos) {
        QChar c = line.at(pos);
        if (c == u'"') {
            ++pos;
            return true;
        }
        if (c == u'\\' && pos + 1 < line.size()) {
            c = line.at(++pos);
            if (c == u'n') c = u'\n';
            else if (c == u'r') c = u'\r';
            else if (c == u'0') c = QChar(0);
        }
        out += c;
    }
    return false;
}

// A section line sets the group with its backslashes turned into slashes, so [Software\ZQW]
// followed by "RemeM" gives the key Software/ZQW/RemeM. Lines that do not start with a quote, or
// that are malformed, are dropped without error, and the reader always reports success.
bool readRegFile(QIODevice& device, QSettings::SettingsMap& map) {
    QTextStream in(&device);
    QString group;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            group = line.mid(1, line.size() - 2).replace(u'\\', u'/');
            continue;
        }
        if (!line.startsWith(u'"')) continue;
        qsizetype pos = 1;
        QString name;
        if (!unescapeText(line, pos, name) || pos >= line.size() || line.at(pos) != u'=') continue;
        ++pos;
        const QString key = group.isEmpty() ? name : group + u'/' + name;
        if (line.mid(pos).startsWith(QLatin1String("dword:"))) {
            bool ok = false;
            // Read as unsigned and then cast, so ffffffff becomes -1.
            const quint32 n = line.mid(pos + 6).toUInt(&ok, 16);
            if (ok) map.insert(key, static_cast<std::int32_t>(n));
        } else if (pos < line.size() && line.at(pos) == u'"') {
            ++pos;
            QString text;
            if (unescapeText(line, pos, text)) map.insert(key, text);
        }
    }
    return true;
}

// A section header is written each time the group differs from the previous key's group, with a
// blank line between sections. Only an Int value is written as a dword, as 8 hex digits of its
// two's-complement bits (-1 gives ffffffff), so it reads back as an Int.
bool writeRegFile(QIODevice& device, const QSettings::SettingsMap& map) {
    QTextStream out(&device);
    QString current;
    bool first = true;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        const qsizetype cut = it.key().lastIndexOf(u'/');
        const QString group = cut < 0 ? QString() : it.key().left(cut);
        const QString name = it.key().mid(cut + 1);
        if (first || group != current) {
            if (!first) out << '\n';
            out << '[' << QString(group).replace(u'/', u'\\') << "]\n";
            current = group;
            first = false;
        }
        out << '"' << escapeText(name) << "\"=";
        if (it.value().typeId() == QMetaType::Int)
            out << "dword:" << QStringLiteral("%1").arg(static_cast<quint32>(it.value().toInt()), 8, 16, QChar(u'0'));
        else
            out << '"' << escapeText(it.value().toString()) << '"';
        out << '\n';
    }
    return out.status() == QTextStream::Ok;
}
#endif

// Shared by setWindowsTestRoot and openRoot; it is a function-local static, so it is an empty
// QString before anything sets it.
QString& testRoot() {
    static QString key;
    return key;
}

// The settings of `raiz`, with keys relative to the registry root; null for a root the
// program does not use.
std::unique_ptr<QSettings> openRoot(std::int32_t raiz) {
    // Any other root gives an invalid QVariant on read, and a write does nothing.
    if (raiz != registro::kCurrentUser) return nullptr;
#ifdef Q_OS_WIN
    const QString root = QStringLiteral("HKEY_CURRENT_USER");
    return std::make_unique<QSettings>(testRoot().isEmpty() ? root : root + u'\\' + testRoot(),
                                       QSettings::NativeFormat);
#else
    // The organisation is ZQW and there is no application name, so all values share one file per
    // user in the format's user path.
    return std::make_unique<QSettings>(registro::settingsFormat(), QSettings::UserScope,
                                       QStringLiteral("ZQW"));
#endif
}

// Example: clave "Software\ZQW" and valor "RemeM" give "Software/ZQW/RemeM", the same path the
// file reader builds from a section and a name.
QString keyOf(const QString& clave, const QString& valor) {
    return QString(clave).replace(u'\\', u'/') + u'/' + valor;
}

// If an existing file has any of these bits set, it is reset to owner read and write.
constexpr QFileDevice::Permissions kGroupOrOthers =
    QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
    QFileDevice::WriteOther | QFileDevice::ExeOther;

// Writes through QSettings into a file that is created readable and writable by its owner
// only (QSettings keeps the mode of an existing file).
void writeValue(std::int32_t raiz, const QString& clave, const QString& valor, const QVariant& v) {
    const auto s = openRoot(raiz);
    if (!s) return;
#ifndef Q_OS_WIN
    const QString path = s->fileName();
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // A missing file is created empty with owner-only mode, so QSettings keeps that mode when it
    // writes. If creating it fails, nothing is written.
    if (!QFileInfo::exists(path)) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly, ownerOnly)) return;
    } else if (QFileInfo(path).isFile() && (QFile::permissions(path) & kGroupOrOthers)) {
        QFile::setPermissions(path, ownerOnly);
    }
#endif
    s->setValue(keyOf(clave, valor), v);
    // Each call opens its own QSettings, so writing at once lets the next read see the value.
    s->sync();
}

QVariant readValue(std::int32_t raiz, const QString& clave, const QString& valor) {
    const auto s = openRoot(raiz);
    if (!s) return QVariant();
    return s->value(keyOf(clave, valor));
}

[[noreturn]] void conversionError(long long number, const char* description) {
    throw KepError(number, QString::fromLatin1(description), QStringLiteral("registro"));
}

}  // namespace

void registro::setWindowsTestRoot(const QString& key) { testRoot() = key; }

#ifndef Q_OS_WIN
// The format is registered once, on the first call, through the static's initialisation; later
// calls reuse it.
QSettings::Format registro::settingsFormat() {
    static const QSettings::Format format =
        QSettings::registerFormat(QStringLiteral("reg"), readRegFile, writeRegFile);
    return format;
}
#else
QSettings::Format registro::settingsFormat() { return QSettings::NativeFormat; }
#endif

QString LeeRegTexto(std::int32_t raiz, const QString& clave, const QString& valor) {
    const QVariant v = readValue(raiz, clave, valor);
    QString text;
    if (v.typeId() == QMetaType::Int) {
        // A number read as text: its four bytes, low byte first.
        const quint32 n = static_cast<quint32>(v.toInt());
        // Example: 0x00004241 gives the characters 0x41, 0x42, 0, 0, and the NUL cut below leaves
        // "AB".
        for (int i = 0; i < 4; ++i) text += QChar(static_cast<char16_t>((n >> (8 * i)) & 0xFF));
    } else if (v.isValid()) {
        text = v.toString();
    }
    // The text ends at its first NUL, as a stored string would.
    const qsizetype nul = text.indexOf(QChar(0));
    return nul < 0 ? text : text.left(nul);
}

void GrabaRegTexto(std::int32_t raiz, const QString& clave, const QString& valor, const QString& dato) {
    writeValue(raiz, clave, valor, QVariant(dato));
}

std::int32_t LeeRegNum(std::int32_t raiz, const QString& clave, const QString& valor) {
    const QVariant v = readValue(raiz, clave, valor);
    // A value stored as text reads 0 here.
    return v.typeId() == QMetaType::Int ? v.toInt() : 0;
}

void GrabaRegNum(std::int32_t raiz, const QString& clave, const QString& valor, std::int32_t dato) {
    writeValue(raiz, clave, valor, QVariant(static_cast<int>(dato)));
}

Variant LeeRegistro(std::int32_t raiz, const QString& clave, const QString& valor, std::int32_t tipo,
                    const Variant& defecto) {
    if (tipo == registro::kText) {
        const QString text = LeeRegTexto(raiz, clave, valor);
        return text.isEmpty() ? defecto : Variant(text);
    }
    if (tipo == registro::kNumber) {
        const std::int32_t n = LeeRegNum(raiz, clave, valor);
        // A stored 0 and a missing value cannot be told apart, and both give defecto.
        return n == 0 ? defecto : Variant(static_cast<int>(n));
    }
    return Variant();
}

void GrabaRegistro(std::int32_t raiz, const QString& clave, const QString& valor, std::int32_t tipo,
                   const Variant& dato) {
    // Any other type returns before dato is checked, so it raises nothing.
    if (tipo != registro::kText && tipo != registro::kNumber) return;
    if (dato.isNull()) conversionError(94, "Invalid use of Null");
    if (dato.isMatrix() || dato.isBytes()) conversionError(13, "Type mismatch");
    if (tipo == registro::kText) {
        GrabaRegTexto(raiz, clave, valor, dato.toString());
        return;
    }
    // A text must read as a number: "12" is accepted and "abc" raises 13.
    if (dato.isText() && !dato.readsAsNumber()) conversionError(13, "Type mismatch");
    // Under the default rounding mode, 2.5 becomes 2 and 3.5 becomes 4. The range check comes
    // after rounding, so 2147483647.4 is accepted.
    const double d = std::nearbyint(dato.toDouble());  // to the even neighbour, as a Long takes it
    if (d > 2147483647.0 || d < -2147483648.0) conversionError(6, "Overflow");
    GrabaRegNum(raiz, clave, valor, static_cast<std::int32_t>(d));
}
