#include "db/sqlitefunctions.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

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

// Texts that share long beginnings (codes, names of one family), with the pieces that make the
// collation's edges: case, accents, trailing blanks, broken UTF-8 where the texts part.
TEST(TextCollation, QuickCompareGivesTheCharacterWalksOrder) {
    const char* const pieces[] = {"a", "A", "b", "á", "Á", "ñ", "Ñ", "é", " ", "  ", "-", "1", "\xC3", "\xE1\x84",
                                  "\x80", "\xC1\x81", "z", "\xE2\x84\xAA", "k"};
    constexpr int kPieces = sizeof pieces / sizeof *pieces;
    const std::string stems[] = {"", "FILTRO DE ACEITE ", "ABC-1234", "Bujía de encendido "};
    std::mt19937 random(7);
    const auto make = [&] {
        std::string s = stems[std::uniform_int_distribution<int>(0, 3)(random)];
        const int n = std::uniform_int_distribution<int>(0, 5)(random);
        for (int i = 0; i < n; ++i) s += pieces[std::uniform_int_distribution<int>(0, kPieces - 1)(random)];
        return s;
    };
    const auto sign = [](int r) { return r < 0 ? -1 : r > 0 ? 1 : 0; };
    int equal = 0;
    for (int i = 0; i < 200000; ++i) {
        const std::string a = make();
        std::string b = i % 2 ? make() : a + pieces[std::uniform_int_distribution<int>(0, kPieces - 1)(random)];
        const int al = static_cast<int>(a.size()), bl = static_cast<int>(b.size());
        const int want = sign(db::compareTextGeneral(a.data(), al, b.data(), bl));
        ASSERT_EQ(sign(db::compareText(a.data(), al, b.data(), bl)), want) << "[" << a << "] vs [" << b << "]";
        ASSERT_EQ(sign(db::compareText(b.data(), bl, a.data(), al)), -want) << "[" << b << "] vs [" << a << "]";
        equal += want == 0;
    }
    EXPECT_GT(equal, 1000);
}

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

// The characters of a UTF-8 text as the rule reads them: a lead byte with the continuation
// bytes that follow it, at most as many as it announces.
std::vector<std::string> characters(const std::string& s) {
    std::vector<std::string> out;
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const size_t extra = c < 0xC0 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : c < 0xF8 ? 3 : 0;
        size_t j = i + 1;
        while (j < s.size() && j - i <= extra && (static_cast<unsigned char>(s[j]) & 0xC0) == 0x80) ++j;
        out.push_back(s.substr(i, j - i));
        i = j;
    }
    return out;
}

// LIKE with "%", "_" and plain characters by its definition (a table of which pattern prefix
// matches which text prefix), two characters being equal when the collation says so.
bool likeByDefinition(const std::string& pattern, const std::string& text) {
    const auto p = characters(pattern);
    const auto t = characters(text);
    const auto same = [](const std::string& a, const std::string& b) {
        if (a == " " || b == " ") return a == b;  // the collation would trim a lone blank
        return db::compareText(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size())) == 0;
    };
    std::vector<std::vector<char>> m(p.size() + 1, std::vector<char>(t.size() + 1, 0));
    m[0][0] = 1;
    for (size_t i = 1; i <= p.size(); ++i) {
        for (size_t j = 0; j <= t.size(); ++j) {
            if (p[i - 1] == "%")
                m[i][j] = m[i - 1][j] || (j > 0 && m[i][j - 1]);
            else if (j > 0)
                m[i][j] = m[i - 1][j - 1] && (p[i - 1] == "_" || same(p[i - 1], t[j - 1]));
        }
    }
    return m[p.size()][t.size()];
}

// Patterns and texts built from pieces that stress both paths' edges: both cases, the Kelvin
// sign, accented letters, wildcards, "[", control characters and broken UTF-8 (a sequence cut
// short, a longer form than needed).
TEST(TextCollation, FastAndGeneralLikeGiveTheDefinitionsAnswers) {
    const char* const pieces[] = {
        "a", "A", "b", "B", "k", "K", "d", "D", " ", "e",   // ASCII patterns use these
        "%", "_", "%",                                      // and these
        "á", "Á", "ñ", "Ñ", "í", "Í", "ü",                  // accented patterns add these
        "\xE2\x84\xAA", "\xE1\x84", "\xC1\x81", "\xC3", "\x80", "\x01", "1", "-", "[", "]", "^", "Ω", "z"};
    constexpr int kPieces = sizeof pieces / sizeof *pieces;
    std::mt19937 random(20240115);
    const auto make = [&](int maxPieces, int toPiece) {
        std::string s;
        const int n = std::uniform_int_distribution<int>(0, maxPieces)(random);
        for (int i = 0; i < n; ++i) s += pieces[std::uniform_int_distribution<int>(0, toPiece)(random)];
        return s;
    };
    int matches = 0;
    for (int i = 0; i < 100000; ++i) {
        const int kind = i % 3;  // ASCII patterns (the search boxes' usual), accented, anything
        const std::string pattern = "%" + make(5, kind == 0 ? 12 : kind == 1 ? 19 : kPieces - 1) + (i % 2 ? "%" : "");
        const std::string text = make(10, kPieces - 1);
        const int plen = static_cast<int>(pattern.size());
        const int tlen = static_cast<int>(text.size());
        const bool general = db::likeMatchGeneral(pattern.data(), plen, text.data(), tlen);
        const bool got = db::likeMatch(pattern.data(), plen, text.data(), tlen);
        ASSERT_EQ(got, general) << "pattern [" << pattern << "] text [" << text << "]";
        if (pattern.find('[') == std::string::npos) {
            ASSERT_EQ(general, likeByDefinition(pattern, text)) << "pattern [" << pattern << "] text [" << text << "]";
        }
        matches += got;
    }
    EXPECT_GT(matches, 5000);  // the cases are not all failures
    // The usual cases, by hand.
    EXPECT_TRUE(db::likeMatch("%\xC3\xAD" "a%", 5, "BUJ\xC3\x8D" "A", 6));   // %ía% ~ BUJÍA
    EXPECT_FALSE(db::likeMatch("%ia%", 4, "BUJ\xC3\x8D" "A", 6));
    EXPECT_FALSE(db::likeMatch("%D%", 3, "\xE1\x84x", 3));  // a cut sequence is no letter
    EXPECT_TRUE(db::likeMatch("%K%", 3, "5 \xE2\x84\xAA", 5));
}

}  // namespace
