#include "db/sqlitefunctions.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

int cmp(const char* a, const char* b) {
    const int r = db::compareText(a, static_cast<int>(strlen(a)), b, static_cast<int>(strlen(b)));
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

TEST(TextCollation, ComparesAsTheSpanishCaseInsensitiveAccentSensitiveRule) {
    struct {
        const char* a;
        const char* b;
        int expected;
    } cases[] = {
        {"abc", "ABC", 0},
        {"Á", "á", 0},            // accented capitals fold too
        {"ÑANDÚ", "ñandú", 0},
        {"a", "á", -1},           // accents count
        {"á", "b", -1},           // and sort beside their letter
        {"abc   ", "ABC", 0},     // trailing blanks ignored
        {" abc", "abc", -1},      // leading blanks are not
        {"ab", "abc", -1},
        {"FILTRO", "filtros", -1},
        {"", "   ", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(cmp(c.a, c.b), c.expected) << c.a << " vs " << c.b;
}

TEST(TextCollation, LikeUsesSqlServerWildcardsAndTheCaseRule) {
    struct {
        const char* pattern;
        const char* text;
        bool expected;
    } cases[] = {
        {"%fil%", "FILTRO DE AIRE", true},
        {"%FILTRO%", "filtros de aire", true},
        {"%camión%", "CAMIÓN", true},
        {"%camion%", "CAMIÓN", false},
        {"a_c", "abc", true},
        {"a_c", "abbc", false},
        {"%", "", true},
        {"%%x", "abx", true},
        {"[ab]%", "Bolt", true},
        {"[^ab]%", "Bolt", false},
        {"[a-c]1", "b1", true},
        {"%[%", "a[b", true},  // an unclosed "[" is a plain character
        {"%[%", "x", false},
        {"%kit into%", "KIT INTOCABLE", true},
        {"abc", "abcd", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(db::likeMatch(c.pattern, static_cast<int>(strlen(c.pattern)), c.text, static_cast<int>(strlen(c.text))),
                  c.expected)
            << c.pattern << " ~ " << c.text;
}

TEST(StoredDates, ReadTheLiteralAndIsoForms) {
    DateTime d;
    ASSERT_TRUE(db::parseStoredDate("20240115 10:20:30", 17, d));
    EXPECT_EQ(d, Variant::date(2024, 1, 15, 10, 20, 30).toDateTimeValue());
    ASSERT_TRUE(db::parseStoredDate("20240115", 8, d));
    EXPECT_EQ(db::storedDateText(d), QStringLiteral("20240115 00:00:00"));
    ASSERT_TRUE(db::parseStoredDate("2024-01-15 10:20", 16, d));
    EXPECT_EQ(db::storedDateText(d), QStringLiteral("20240115 10:20:00"));
    EXPECT_FALSE(db::parseStoredDate("12345678X", 9, d));
    EXPECT_FALSE(db::parseStoredDate("20241350", 8, d));
    EXPECT_FALSE(db::parseStoredDate("ABC", 3, d));
}

}  // namespace

namespace {

// The fast LIKE reads any byte at or above 0x80 as no ASCII character; it relies on KELVIN
// SIGN being the only character whose key under the case rule is an ASCII one.
TEST(TextCollation, OnlyKelvinSignFoldsToAnAsciiCharacter) {
    QStringList found;
    for (char32_t cp = 0x80; cp < 0x110000; ++cp) {
        if (cp >= 0xD800 && cp < 0xE000) continue;
        char u[4];
        int n = 0;
        if (cp < 0x800) {
            u[n++] = static_cast<char>(0xC0 | (cp >> 6));
        } else if (cp < 0x10000) {
            u[n++] = static_cast<char>(0xE0 | (cp >> 12));
            u[n++] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        } else {
            u[n++] = static_cast<char>(0xF0 | (cp >> 18));
            u[n++] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            u[n++] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        }
        u[n++] = static_cast<char>(0x80 | (cp & 0x3F));
        // A range compares base letters only: those outside the ASCII range cannot match.
        if (!db::likeMatchGeneral("[ -~]", 5, u, n)) continue;
        for (char c = 0x20; c < 0x7F; ++c)
            if (c != '%' && c != '_' && c != '[' && db::likeMatchGeneral(&c, 1, u, n))
                found << QStringLiteral("U+%1~%2").arg(static_cast<uint>(cp), 4, 16).arg(QChar(c));
    }
    EXPECT_EQ(found, QStringList({"U+212a~K", "U+212a~k"}));
}

// Patterns and texts built from pieces that stress the fast path's edges: both cases, the
// Kelvin sign, accented letters, wildcards, "[", control characters and broken UTF-8.
TEST(TextCollation, FastLikeGivesTheGeneralPathsAnswers) {
    const char* const pieces[] = {"a", "A", "b", "B", "k", "K", "\xE2\x84\xAA", "á", "Á", "ñ", "Ñ", " ", "e", "E",
                                  "1", "-", "%", "_", "[", "]", "^", "\x01", "\xC1", "\xE2\x84", "\x80", "ü", "z"};
    constexpr int kPieces = sizeof pieces / sizeof *pieces;
    std::mt19937 random(20240115);
    const auto make = [&](int maxPieces, int fromPiece, int toPiece) {
        std::string s;
        const int n = std::uniform_int_distribution<int>(0, maxPieces)(random);
        for (int i = 0; i < n; ++i) s += pieces[std::uniform_int_distribution<int>(fromPiece, toPiece)(random)];
        return s;
    };
    int fast = 0, matches = 0;
    for (int i = 0; i < 200000; ++i) {
        // Most patterns are plain ASCII with wildcards, as search boxes give them.
        const std::string pattern = i % 4 == 0 ? make(6, 0, kPieces - 1) : make(6, 0, 5) + (i % 3 ? "%" : "") + make(3, 11, 17);
        const std::string text = make(10, 0, kPieces - 1);
        const bool general = db::likeMatchGeneral(pattern.data(), static_cast<int>(pattern.size()), text.data(),
                                                  static_cast<int>(text.size()));
        const bool got = db::likeMatch(pattern.data(), static_cast<int>(pattern.size()), text.data(),
                                       static_cast<int>(text.size()));
        ASSERT_EQ(got, general) << "pattern [" << pattern << "] text [" << text << "]";
        matches += got;
        fast += pattern.find_first_of("[\x01\x80\xC1\xE2\xC3") == std::string::npos;
    }
    EXPECT_GT(fast, 100000);  // the fast path was taken often
    EXPECT_GT(matches, 1000);  // and the cases are not all failures
}

}  // namespace
