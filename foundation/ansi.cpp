/*
 * Converts between Qt's UTF-16 text and the Windows-1252 bytes of the program's 8-bit files. Code
 * points below 0x80 and from 0xA0 to 0xFF map to the byte of the same value, and the 32 bytes from
 * 0x80 to 0x9F go through kHigh, indexed by byte minus 0x80, in both directions.
 */
#include "ansi.h"

#include <QList>

namespace {

// Bytes 0x80..0x9F; 0 marks the unassigned ones.
constexpr char16_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// Linear search of kHigh; a C1 code point (0x80..0x9F) matches no entry and becomes '?', so an
// unassigned byte read by fromAnsi does not come back as itself.
char ansiByte(uint c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] != 0 && kHigh[i] == c) return static_cast<char>(0x80 + i);
    return '?';
}

}  // namespace

QByteArray toAnsi(const QString& text) {
    QByteArray out;
    appendAnsi(out, text);
    return out;
}

void appendAnsi(QByteArray& out, QStringView text) {
    const qsizetype start = out.size();
    // One byte per UTF-16 unit is the most the text can need: a surrogate pair takes two units and
    // writes one '?'. The buffer is cut back to what was written at the end.
    out.resize(start + text.size());
    char* p = out.data() + start;
    const char16_t* s = text.utf16();
    const char16_t* end = s + text.size();
    while (s < end) {
        const char16_t c = *s++;
        if (c < 0x80) {
            *p++ = static_cast<char>(c);
        } else if (QChar::isHighSurrogate(c) && s < end && QChar::isLowSurrogate(*s)) {
            ++s;  // one character outside the code page
            *p++ = '?';
        } else {
            *p++ = ansiByte(c);
        }
    }
    out.truncate(p - out.constData());
}

QString fromAnsi(const QByteArray& bytes) {
    QString out;
    out.reserve(bytes.size());
    for (char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        if (u >= 0x80 && u <= 0x9F && kHigh[u - 0x80] != 0)
            out.append(QChar(kHigh[u - 0x80]));
        else
            out.append(QChar(u));
    }
    return out;
}
