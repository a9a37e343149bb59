#include "db/sqlitefunctions.h"

#include "sqlliterals.h"

#include <QDateTime>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

namespace db {
namespace {

// One character of a UTF-8 text. A broken sequence (cut short, or a longer form than needed)
// reads as U+FFFD, so that no bytes at or above 0x80 ever read as an ASCII character.
inline char32_t decodeUtf8(const unsigned char*& p, const unsigned char* end) {
    const unsigned c = *p++;
    if (c < 0x80) return c;
    int extra;
    char32_t cp;
    char32_t least;
    if ((c & 0xE0) == 0xC0) {
        extra = 1;
        cp = c & 0x1F;
        least = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2;
        cp = c & 0x0F;
        least = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        extra = 3;
        cp = c & 0x07;
        least = 0x10000;
    } else {
        return 0xFFFD;
    }
    int read = 0;
    for (; read < extra && p < end && (*p & 0xC0) == 0x80; ++read) cp = (cp << 6) | (*p++ & 0x3F);
    return read < extra || cp < least ? 0xFFFD : cp;
}

// Moves past one character as decodeUtf8 reads it (a lead byte and the continuation bytes
// that follow it, at most as many as the lead announces).
inline const unsigned char* nextChar(const unsigned char* p, const unsigned char* end) {
    const unsigned c = *p++;
    if (c < 0xC0) return p;
    const int extra = c < 0xE0 ? 1 : c < 0xF0 ? 2 : c < 0xF8 ? 3 : 0;
    for (int i = 0; i < extra && p < end && (*p & 0xC0) == 0x80; ++i) ++p;
    return p;
}

// A letter's weight: the base letter in lower case (primary) and its accent (secondary).
struct Weight {
    char32_t primary;
    char32_t secondary;
};

constexpr char32_t kTableSize = 0x250;  // Latin-1, Latin Extended-A and -B

struct LatinTable {
    std::array<Weight, kTableSize> weights;
    // For an accented letter: the UTF-8 lead bytes (0xC2 + bit) of every letter of the table
    // that compares equal to it. Only letters of the table carry an accent, so a text holds
    // a match for it only where one of these bytes stands.
    std::array<unsigned char, kTableSize> leads;
};

const LatinTable& latinTable() {
    static const LatinTable table = [] {
        LatinTable t{};
        for (char32_t cp = 0; cp < kTableSize; ++cp) {
            char32_t base = QChar::toLower(cp);
            char32_t accent = 0;
            if (QChar::decompositionTag(base) == QChar::Canonical) {
                const QString d = QChar::decomposition(base);
                if (d.size() >= 2) {
                    base = QChar::toLower(static_cast<char32_t>(d.at(0).unicode()));
                    accent = d.at(1).unicode();
                }
            }
            t.weights[cp] = Weight{base, accent};
        }
        for (char32_t cp = 0x80; cp < kTableSize; ++cp) {
            const Weight w = t.weights[cp];
            if (w.secondary == 0) continue;
            for (char32_t other = 0x80; other < kTableSize; ++other)
                if (t.weights[other].primary == w.primary && t.weights[other].secondary == w.secondary)
                    t.leads[cp] |= static_cast<unsigned char>(1u << ((0xC0 | (other >> 6)) - 0xC2));
        }
        return t;
    }();
    return table;
}

inline Weight weightOf(char32_t cp) {
    if (cp < 0x80) return Weight{(cp >= 'A' && cp <= 'Z') ? cp + 32 : cp, 0};
    if (cp < kTableSize) return latinTable().weights[cp];
    return Weight{QChar::toLower(cp), 0};
}

// Equality key of one character under the case rule (case ignored, accents kept).
inline std::uint64_t keyOf(char32_t cp) {
    const Weight w = weightOf(cp);
    return (static_cast<std::uint64_t>(w.primary) << 32) | w.secondary;
}

// ASCII under the case rule: capitals to small letters, every other byte as it is.
constexpr std::array<unsigned char, 256> kFold = [] {
    std::array<unsigned char, 256> t{};
    for (int i = 0; i < 256; ++i) t[static_cast<size_t>(i)] = static_cast<unsigned char>(i >= 'A' && i <= 'Z' ? i + 32 : i);
    return t;
}();

// The one character outside ASCII whose key is an ASCII letter's: KELVIN SIGN, "k" (the tests
// check every code point; broken sequences read as U+FFFD).
constexpr char kKelvinSign[] = "\xE2\x84\xAA";

// Whether the fast LIKE gives the full rule's answer for this pattern: ASCII without "[",
// without an escape and without control characters. Texts may hold anything, except KELVIN
// SIGN when the pattern has a "k".
enum class AsciiPattern { No, Yes, YesWithK };

AsciiPattern asciiPattern(const unsigned char* p, const unsigned char* pe) {
    bool k = false;
    for (; p < pe; ++p) {
        const unsigned char c = *p;
        if (c < 0x20 || c >= 0x80 || c == '[') return AsciiPattern::No;
        if ((c | 0x20) == 'k') k = true;
    }
    return k ? AsciiPattern::YesWithK : AsciiPattern::Yes;
}

// The first byte at or after t that folds to c (an ASCII byte is always where a character
// starts; no other character folds to an ASCII one here), or te.
inline const unsigned char* findFolded(const unsigned char* t, const unsigned char* te, unsigned char c) {
    const auto n = static_cast<size_t>(te - t);
    const auto* a = static_cast<const unsigned char*>(std::memchr(t, c, n));
    const unsigned char upper = c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 32) : c;
    if (upper == c) return a ? a : te;
    const auto* b = static_cast<const unsigned char*>(std::memchr(t, upper, a ? static_cast<size_t>(a - t) : n));
    return b ? b : a ? a : te;
}

// LIKE for an ASCII pattern (see asciiPattern): the full rule's walk over bytes, where a
// "%" followed by a plain character jumps to that character's next place in the text.
bool likeAscii(const unsigned char* p, const unsigned char* pe, const unsigned char* t, const unsigned char* te) {
    const unsigned char* starP = nullptr;  // pattern just after the last %
    const unsigned char* starT = nullptr;  // text position that % currently covers up to
    while (true) {
        if (p < pe) {
            const unsigned char pc = *p;
            if (pc == '%') {
                while (p < pe && *p == '%') ++p;
                if (p == pe) return true;
                starP = p;
                starT = t;
                if (*p != '_') {
                    starT = findFolded(starT, te, kFold[*p]);
                    if (starT == te) return false;
                    t = starT;
                }
                continue;
            }
            if (t < te) {
                if (pc == '_') {
                    t = nextChar(t, te);
                    ++p;
                    continue;
                }
                if (kFold[*t] == kFold[pc]) {
                    ++t;
                    ++p;
                    continue;
                }
            }
        } else if (t >= te) {
            return true;
        }
        // Mismatch: let the last % cover one more character, or fail.
        if (starP == nullptr || starT >= te) return false;
        starT = nextChar(starT, te);
        if (*starP != '_') {
            starT = findFolded(starT, te, kFold[*starP]);
            if (starT == te) return false;
        }
        t = starT;
        p = starP;
    }
}

int trimmedLength(const char* s, int len) {
    while (len > 0 && s[len - 1] == ' ') --len;
    return len;
}

int collate(void*, int alen, const void* a, int blen, const void* b) {
    return compareText(static_cast<const char*>(a), alen, static_cast<const char*>(b), blen);
}

const char* textArg(sqlite3_value* v, int* len) {
    const auto* t = reinterpret_cast<const char*>(sqlite3_value_text(v));
    *len = sqlite3_value_bytes(v);
    return t;
}

void likeFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    char32_t escape = 0;
    if (argc == 3 && sqlite3_value_type(argv[2]) != SQLITE_NULL) {
        int elen = 0;
        const char* e = textArg(argv[2], &elen);
        if (elen > 0) {
            const auto* p = reinterpret_cast<const unsigned char*>(e);
            escape = decodeUtf8(p, p + elen);
        }
    }
    int plen = 0;
    int tlen = 0;
    const char* pattern = textArg(argv[0], &plen);
    const char* text = textArg(argv[1], &tlen);
    sqlite3_result_int(ctx, likeMatch(pattern, plen, text, tlen, escape) ? 1 : 0);
}

void resultText(sqlite3_context* ctx, const QString& s) {
    const QByteArray b = s.toUtf8();
    sqlite3_result_text(ctx, b.constData(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
}

bool dateArg(sqlite3_value* v, DateTime& out) {
    switch (sqlite3_value_type(v)) {
        case SQLITE_TEXT: {
            int len = 0;
            const char* t = textArg(v, &len);
            return parseStoredDate(t, len, out);
        }
        case SQLITE_INTEGER: {
            const QByteArray digits = QByteArray::number(sqlite3_value_int64(v));
            return digits.size() == 8 && parseStoredDate(digits.constData(), 8, out);
        }
        default:
            return false;
    }
}

void getDate(sqlite3_context* ctx, int, sqlite3_value**) {
    resultText(ctx, storedDateText(DateTime::now()));
}

void dateOnly(sqlite3_context* ctx, int, sqlite3_value** argv) {
    DateTime d;
    if (!dateArg(argv[0], d)) {
        sqlite3_result_null(ctx);
        return;
    }
    resultText(ctx, storedDateText(DateTime{d.day() * 86400}));
}

void dateTimeOf(sqlite3_context* ctx, int, sqlite3_value** argv) {
    DateTime d;
    if (!dateArg(argv[0], d)) {
        sqlite3_result_null(ctx);
        return;
    }
    resultText(ctx, storedDateText(d));
}

// CONVERT(<text type>, x[, style]): dates by their style, anything else as its text.
void convertText(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    sqlite3_value* v = argv[0];
    if (sqlite3_value_type(v) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    DateTime d;
    if (sqlite3_value_type(v) == SQLITE_TEXT && dateArg(v, d)) {
        const QDateTime dt = d.toQDateTime();
        const int style = argc > 1 ? sqlite3_value_int(argv[1]) : 0;
        QString s;
        switch (style) {
            case 103: s = dt.toString(QStringLiteral("dd/MM/yyyy")); break;
            case 104: s = dt.toString(QStringLiteral("dd.MM.yyyy")); break;
            case 108: s = dt.toString(QStringLiteral("HH:mm:ss")); break;
            case 112: s = dt.toString(QStringLiteral("yyyyMMdd")); break;
            case 120: s = dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); break;
            default: s = storedDateText(d); break;
        }
        resultText(ctx, s);
        return;
    }
    sqlite3_result_text(ctx, reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v),
                        SQLITE_TRANSIENT);
}

// The demo database's rule for the customer's discount expression: the discount-chain factor.
void sumaDescu(sqlite3_context* ctx, int, sqlite3_value** argv) {
    Variant text;
    if (sqlite3_value_type(argv[0]) != SQLITE_NULL)
        text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])),
                                 sqlite3_value_bytes(argv[0]));
    else
        text = Variant::null();
    sqlite3_result_double(ctx, FactorDescuento(text).toDouble());
}

bool digitsAt(const char* s, int from, int count, int& out) {
    out = 0;
    for (int i = from; i < from + count; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        out = out * 10 + (s[i] - '0');
    }
    return true;
}

}  // namespace

namespace {

// The collation's walk over two texts whose trailing blanks are already cut.
int compareChars(const unsigned char* pa, const unsigned char* ea, const unsigned char* pb, const unsigned char* eb) {
    int accentOrder = 0;
    while (pa < ea && pb < eb) {
        char32_t ca = *pa;
        char32_t cb = *pb;
        if (ca < 0x80 && cb < 0x80) {  // the common case: plain ASCII
            ++pa;
            ++pb;
            if (ca == cb) continue;
            if (ca >= 'A' && ca <= 'Z') ca += 32;
            if (cb >= 'A' && cb <= 'Z') cb += 32;
            if (ca != cb) return ca < cb ? -1 : 1;
            continue;
        }
        const Weight wa = weightOf(decodeUtf8(pa, ea));
        const Weight wb = weightOf(decodeUtf8(pb, eb));
        if (wa.primary != wb.primary) return wa.primary < wb.primary ? -1 : 1;
        if (accentOrder == 0 && wa.secondary != wb.secondary) accentOrder = wa.secondary < wb.secondary ? -1 : 1;
    }
    if (pa < ea) return 1;
    if (pb < eb) return -1;
    return accentOrder;
}

}  // namespace

int compareText(const char* a, int alen, const char* b, int blen) {
    alen = trimmedLength(a, alen);
    blen = trimmedLength(b, blen);
    const auto* pa = reinterpret_cast<const unsigned char*>(a);
    const auto* pb = reinterpret_cast<const unsigned char*>(b);
    // Equal leading bytes are equal characters and leave the order alone: the walk starts at
    // the first difference, moved back to where its character begins (a byte that does not
    // continue a sequence always begins one).
    const size_t n = static_cast<size_t>(std::min(alen, blen));
    size_t i = 0;
    while (i + 8 <= n) {
        std::uint64_t wa, wb;
        std::memcpy(&wa, pa + i, 8);
        std::memcpy(&wb, pb + i, 8);
        if (wa != wb) break;
        i += 8;
    }
    while (i < n && pa[i] == pb[i]) ++i;
    if (i == n && alen == blen) return 0;
    const auto continues = [](const unsigned char* p, int len, size_t at) {
        return at < static_cast<size_t>(len) && (p[at] & 0xC0) == 0x80;
    };
    while (i > 0 && (continues(pa, alen, i) || continues(pb, blen, i))) --i;
    return compareChars(pa + i, pa + alen, pb + i, pb + blen);
}

int compareTextGeneral(const char* a, int alen, const char* b, int blen) {
    alen = trimmedLength(a, alen);
    blen = trimmedLength(b, blen);
    const auto* pa = reinterpret_cast<const unsigned char*>(a);
    const auto* pb = reinterpret_cast<const unsigned char*>(b);
    return compareChars(pa, pa + alen, pb, pb + blen);
}

bool likeMatch(const char* pattern, int plen, const char* text, int tlen, char32_t escape) {
    if (escape == 0) {
        const auto* p = reinterpret_cast<const unsigned char*>(pattern);
        const auto* t = reinterpret_cast<const unsigned char*>(text);
        const AsciiPattern kind = asciiPattern(p, p + plen);
        if (kind == AsciiPattern::Yes ||
            (kind == AsciiPattern::YesWithK &&
             std::string_view(text, static_cast<size_t>(tlen)).find(kKelvinSign) == std::string_view::npos))
            return likeAscii(p, p + plen, t, t + tlen);
    }
    return likeMatchGeneral(pattern, plen, text, tlen, escape);
}

bool likeMatchGeneral(const char* pattern, int plen, const char* text, int tlen, char32_t escape) {
    const auto* p = reinterpret_cast<const unsigned char*>(pattern);
    const auto* pe = p + plen;
    const auto* t = reinterpret_cast<const unsigned char*>(text);
    const auto* te = t + tlen;
    int kelvin = -1;  // whether the text holds KELVIN SIGN, once asked
    // The first place at or after `from` where the pattern character at `at` (just after a
    // "%") can match: te when none can, `from` itself when that cannot be told quickly.
    const auto seek = [&](const unsigned char* at, const unsigned char* from) -> const unsigned char* {
        const unsigned char first = *at;
        if (first == '_' || first == '[' || (escape != 0 && first == escape)) return from;
        if (first < 0x80) {
            if ((first | 0x20) == 'k') {
                if (kelvin < 0) kelvin = std::string_view(text, static_cast<size_t>(tlen)).find(kKelvinSign) != std::string_view::npos;
                if (kelvin) return from;
            }
            return findFolded(from, te, kFold[first]);
        }
        const unsigned char* q = at;
        const char32_t pc = decodeUtf8(q, pe);
        if (escape != 0 && pc == escape) return from;
        if (pc >= kTableSize || latinTable().leads[pc] == 0) return from;
        const unsigned mask = latinTable().leads[pc];
        const std::uint64_t key = keyOf(pc);
        for (const unsigned char* b = from; b < te; ++b) {
            if (*b < 0xC2 || *b > 0xC9 || !((mask >> (*b - 0xC2)) & 1)) continue;
            const unsigned char* c = b;
            if (keyOf(decodeUtf8(c, te)) == key) return b;
        }
        return te;
    };
    const unsigned char* starP = nullptr;  // pattern just after the last %
    const unsigned char* starT = nullptr;  // text position that % currently covers up to
    while (true) {
        if (p < pe) {
            const unsigned char* pAt = p;
            char32_t pc = decodeUtf8(p, pe);
            if (escape == 0 || pc != escape) {
                if (pc == '%') {
                    while (p < pe && *p == '%') ++p;
                    starP = p;
                    starT = t;
                    if (p < pe) t = starT = seek(p, starT);
                    continue;
                }
            }
            if (t < te) {
                const unsigned char* tAt = t;
                const char32_t tc = decodeUtf8(t, te);
                bool ok;
                if (escape != 0 && pc == escape && p < pe) {
                    ok = keyOf(decodeUtf8(p, pe)) == keyOf(tc);
                } else if (pc == '_') {
                    ok = true;
                } else if (pc == '[') {
                    // [set], [^set], ranges a-z; an unclosed "[" is a plain character.
                    const unsigned char* q = p;
                    bool negate = false;
                    if (q < pe && *q == '^') {
                        negate = true;
                        ++q;
                    }
                    bool found = false;
                    bool closed = false;
                    const std::uint64_t tk = keyOf(tc);
                    bool first = true;
                    while (q < pe) {
                        if (*q == ']' && !first) {
                            ++q;
                            closed = true;
                            break;
                        }
                        first = false;
                        const char32_t lo = decodeUtf8(q, pe);
                        if (q + 1 < pe && *q == '-' && q[1] != ']') {
                            ++q;
                            const char32_t hi = decodeUtf8(q, pe);
                            const Weight wt = weightOf(tc);
                            if (weightOf(lo).primary <= wt.primary && wt.primary <= weightOf(hi).primary) found = true;
                        } else if (keyOf(lo) == tk) {
                            found = true;
                        }
                    }
                    if (closed) {
                        ok = found != negate;
                        p = q;
                    } else {
                        ok = tc == '[';
                    }
                } else {
                    ok = pc == tc || keyOf(pc) == keyOf(tc);
                }
                if (ok) continue;
                (void)tAt;
            }
            (void)pAt;
        } else if (t >= te) {
            return true;
        }
        // Mismatch: let the last % cover one more character, or fail.
        if (starP == nullptr || starT >= te) return false;
        starT = nextChar(starT, te);
        if (starP < pe) starT = seek(starP, starT);
        t = starT;
        p = starP;
    }
}

bool parseStoredDate(const char* s, int len, DateTime& out) {
    while (len > 0 && s[len - 1] == ' ') --len;
    int y, mo, d, h = 0, mi = 0, sec = 0;
    int timeAt;
    if (len >= 8 && digitsAt(s, 0, 4, y) && digitsAt(s, 4, 2, mo) && digitsAt(s, 6, 2, d)) {
        timeAt = 8;
    } else if (len >= 10 && s[4] == '-' && s[7] == '-' && digitsAt(s, 0, 4, y) && digitsAt(s, 5, 2, mo) &&
               digitsAt(s, 8, 2, d)) {
        timeAt = 10;
    } else {
        return false;
    }
    if (len > timeAt) {
        if ((s[timeAt] != ' ' && s[timeAt] != 'T') || len < timeAt + 6) return false;
        if (!digitsAt(s, timeAt + 1, 2, h) || s[timeAt + 3] != ':' || !digitsAt(s, timeAt + 4, 2, mi)) return false;
        int end = timeAt + 6;
        if (len > end) {
            if (s[end] != ':' || len < end + 3 || !digitsAt(s, end + 1, 2, sec)) return false;
            end += 3;
            if (len > end && s[end] == '.') {
                for (++end; end < len && s[end] >= '0' && s[end] <= '9';) ++end;
            }
            if (end != len) return false;
        }
    }
    const QDate date(y, mo, d);
    if (!date.isValid() || h > 23 || mi > 59 || sec > 59) return false;
    out = DateTime{DateTime::fromDate(date).secs + h * 3600 + mi * 60 + sec};
    return true;
}

QString storedDateText(DateTime d) {
    return d.toQDateTime().toString(QStringLiteral("yyyyMMdd HH:mm:ss"));
}

void registerSqliteExtensions(sqlite3* db) {
    sqlite3_create_collation(db, kTextCollation, SQLITE_UTF8, nullptr, collate);
    sqlite3_create_collation(db, "NOCASE", SQLITE_UTF8, nullptr, collate);
    const int det = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function(db, "like", 2, det, nullptr, likeFunction, nullptr, nullptr);
    sqlite3_create_function(db, "like", 3, det, nullptr, likeFunction, nullptr, nullptr);
    sqlite3_create_function(db, "GETDATE", 0, SQLITE_UTF8, nullptr, getDate, nullptr, nullptr);
    sqlite3_create_function(db, "ZQW_DATE", -1, det, nullptr, dateOnly, nullptr, nullptr);
    sqlite3_create_function(db, "ZQW_DATETIME", -1, det, nullptr, dateTimeOf, nullptr, nullptr);
    sqlite3_create_function(db, "ZQW_CONVERT", -1, det, nullptr, convertText, nullptr, nullptr);
    sqlite3_create_function(db, "sumadescu", 1, det, nullptr, sumaDescu, nullptr, nullptr);
}

}  // namespace db
