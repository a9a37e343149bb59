#include "db/sqlitefunctions.h"

#include <gtest/gtest.h>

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
