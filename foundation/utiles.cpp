/*
 * Implements the utility object's computer name, reversible text encoding, display pattern and
 * cell text. Cifra and Descifra share keyByte and checkByte, so changing either helper stops every
 * stored value from reading back.
 */
#include "utiles.h"

#include <QSysInfo>
#include <cmath>

#include "win32.h"

namespace {

// The obfuscation key stream: a fixed key mixed with the byte's position.
unsigned char keyByte(qsizetype i) {
    // Each position's key byte is the fixed key's byte at i modulo its length plus 31*i, kept to 8
    // bits, so equal bytes at different positions encode differently.
    static const QByteArray key("kep-ZQW-vorn");
    return static_cast<unsigned char>(key.at(i % key.size()) + 31 * i);
}

// A length-seeded hash, sum*33 plus each byte, cut to its low 8 bits; it lets Descifra tell one of
// its own values from a plain text that merely looks like hex.
unsigned char checkByte(const QByteArray& plain) {
    unsigned int sum = static_cast<unsigned int>(plain.size());
    for (char c : plain) sum = sum * 33 + static_cast<unsigned char>(c);
    return static_cast<unsigned char>(sum);
}

}  // namespace

QString Utiles::NombrePC() const {
#ifdef Q_OS_WIN
    // The Windows computer name (NetBIOS, upper case), as the existing installations wrote it
    // into cart lines and workstation ids; the DNS host name may differ from it.
    wchar_t buffer[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
    if (GetComputerNameW(buffer, &size) && size > 0)
        return QString::fromWCharArray(buffer, static_cast<qsizetype>(size)).toUpper();
#endif
    // Reached off Windows, or when GetComputerNameW fails.
    const QString name = QSysInfo::machineHostName();
    return name.isEmpty() ? QStringLiteral("localhost") : name;
}

QString Utiles::Cifra(const QString& texto) const {
    if (texto.isEmpty()) return QString();
    QByteArray plain = texto.toUtf8();
    plain.append(static_cast<char>(checkByte(plain)));
    QByteArray mixed(plain.size(), '\0');
    for (qsizetype i = 0; i < plain.size(); ++i)
        mixed[i] = static_cast<char>(static_cast<unsigned char>(plain.at(i)) ^ keyByte(i));
    return u'Z' + QString::fromLatin1(mixed.toHex().toUpper());
}

QString Utiles::Descifra(const QString& texto) const {
    // The shortest encoded form is Z plus one text byte and the check byte, 5 characters, and
    // every encoded form has odd length.
    if (texto.size() < 5 || !texto.startsWith(u'Z') || texto.size() % 2 == 0) return texto;
    for (qsizetype i = 1; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F'))) return texto;
    }
    QByteArray plain = QByteArray::fromHex(texto.mid(1).toLatin1());
    for (qsizetype i = 0; i < plain.size(); ++i)
        plain[i] = static_cast<char>(static_cast<unsigned char>(plain.at(i)) ^ keyByte(i));
    const unsigned char check = static_cast<unsigned char>(plain.back());
    plain.chop(1);
    if (check != checkByte(plain)) return texto;
    const QString decoded = QString::fromUtf8(plain);
    if (decoded.toUtf8() != plain) return texto;  // not valid UTF-8: not our form
    return decoded;
}

QString Utiles::Mascara(float tamano) const {
    // The tenths digit gives the decimals: 12.2 -> lround(0.2*10) = 2 -> "#,##0.00", while 8 gives
    // 0 decimals.
    const int decimals = static_cast<int>(std::lround((tamano - std::floor(tamano)) * 10.0f));
    QString pattern = QStringLiteral("#,##0");
    if (decimals > 0) pattern += u'.' + QString(decimals, u'0');
    return pattern;
}

QString Utiles::TextoCelda(const QString& texto) const {
    QString t = texto;
    for (QChar& c : t)
        if (c == u'\r' || c == u'\n' || c == u'\t') c = u' ';
    return t;
}

Utiles& utiles() {
    static Utiles instance;
    return instance;
}
