/*
 * Tests Variant, the dynamically typed value behind fields and literals: what counts as blank,
 * equality across kinds, number text both ways, checked conversions to money and 32-bit integers,
 * the date base and text dates, and the copy-on-write DataMatrix. The cases pin that Null differs
 * from an empty Variant, that only spaces are trimmed, and that conversions raise KepError instead
 * of wrapping.
 */
#include "keperror.h"
#include "variant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

TEST(Variant, BlankIsNullEmptyOrSpacesOnly) {
    EXPECT_TRUE(Variant().isBlank());
    EXPECT_TRUE(Variant::null().isBlank());
    EXPECT_TRUE(Variant("").isBlank());
    EXPECT_TRUE(Variant("   ").isBlank());
    EXPECT_FALSE(Variant("\t").isBlank());  // only spaces are trimmed
    EXPECT_FALSE(Variant(" a ").isBlank());
    EXPECT_FALSE(Variant(0).isBlank());
}

TEST(Variant, TrimRemovesSpacesOnly) {
    EXPECT_EQ(trimSpaces("  a b  "), "a b");
    EXPECT_EQ(trimSpaces("\ta\n"), "\ta\n");
    EXPECT_EQ(trimSpaces("   "), "");
}

// Null equals only Null, while an empty Variant equals both 0 and "". Numbers compare by value
// across kinds: int16 7 equals currency 70000, which is 7 in ten-thousandths. Text never equals a
// number, and text comparison is case-sensitive.
TEST(Variant, Equality) {
    EXPECT_EQ(Variant::null(), Variant::null());
    EXPECT_NE(Variant::null(), Variant());
    EXPECT_NE(Variant::null(), Variant(0));
    EXPECT_NE(Variant::null(), Variant(""));
    EXPECT_EQ(Variant(2), Variant(2.0));
    EXPECT_EQ(Variant(std::int16_t{7}), Variant::currency(70000));
    EXPECT_EQ(Variant(), Variant(0));
    EXPECT_EQ(Variant(), Variant(""));
    EXPECT_NE(Variant("1"), Variant(1));
    EXPECT_EQ(Variant::date(2024, 1, 15), Variant::date(2024, 1, 15));
    EXPECT_NE(Variant("a"), Variant("A"));
}

// 0.1 + 0.2 prints as 0.3, not its full binary value. Money prints without trailing zeros, and
// Null prints as empty text.
TEST(Variant, NumberText) {
    struct Case {
        Variant v;
        const char* text;
    } cases[] = {
        {Variant(0.5), "0.5"},
        {Variant(0.1 + 0.2), "0.3"},
        {Variant(1234567.25), "1234567.25"},
        {Variant(-3), "-3"},
        {Variant(1e20), "1E+20"},
        {Variant::currency(125000), "12.5"},
        {Variant::currency(-5), "-0.0005"},
        {Variant(std::int16_t{-12}), "-12"},
        {Variant::null(), ""},
    };
    for (const auto& c : cases) EXPECT_EQ(c.v.toString(), QString::fromUtf8(c.text));
}

// whole is true only when the entire text is a number. "7 unidades" and "1e" still yield their
// leading number, and readsAsNumber agrees with whole.
TEST(Variant, ReadsNumbersWithEitherSeparator) {
    struct Case {
        const char* text;
        double value;
        bool whole;
    } cases[] = {
        {"12,5", 12.5, true},         {"1.234,56", 1234.56, true}, {"1,234.56", 1234.56, true},
        {"7 unidades", 7, false},     {"abc", 0, false},           {" - 1 2 ", -12, true},
        {"1E3", 1000, true},          {"", 0, false},              {".5", 0.5, true},
        {"5.", 5, true},              {"1e", 1, false},
    };
    for (const auto& c : cases) {
        bool whole = false;
        EXPECT_DOUBLE_EQ(parseNumberText(c.text, &whole), c.value) << c.text;
        EXPECT_EQ(whole, c.whole) << c.text;
        EXPECT_EQ(Variant(c.text).readsAsNumber(), c.whole) << c.text;
    }
}

// Money and 32-bit whole numbers a value cannot fit raise the language's error instead of
// wrapping to another number (a price of 1e20 must never turn negative). Money read from a
// double is rounded to the nearest ten-thousandth, never cut: 2230.99 is 22309899.999999996
// ten-thousandths as a double, 0.285 is 2849.9999999999995, 0.07 is 700.0000000000001.
TEST(Variant, ConversionsRaiseRatherThanWrap) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Dinero {
        double d;
        // 9e14 becomes 9e18 units, which still fits a signed 64-bit value; 1e15 becomes 1e19,
        // which does not.
        long long units;  // 0: raises Overflow
    } dinero[] = {
        {900000000000000.0, 9000000000000000000LL}, {-900000000000000.0, -9000000000000000000LL},
        {12.5, 125000},                               {1e15, 0},
        {2230.99, 22309900},                          {-2230.99, -22309900},
        {0.285, 2850},                                {0.07, 700},
        {1e20, 0},                                  {-1e20, 0},
        {inf, 0},                                   {std::nan(""), 0},
    };
    for (const Dinero& c : dinero) {
        // Both routes to money, Currency::fromDouble and Variant::toCurrency, must give the same
        // units or the same error.
        for (const auto& convierte : {std::function<Currency()>([&] { return Currency::fromDouble(c.d); }),
                                      std::function<Currency()>([&] { return Variant(c.d).toCurrency(); })}) {
            if (c.units != 0) {
                EXPECT_EQ(convierte().units, c.units) << c.d;
                continue;
            }
            try {
                convierte();
                ADD_FAILURE() << c.d;
            } catch (const KepError& e) {
                EXPECT_EQ(e.number(), KepError::kOverflow) << c.d;
                EXPECT_EQ(e.description(), "Overflow");
            }
        }
    }
    // Halves round to even: 2.5 gives 2 and 3.5 gives 4. 2147483647.5 rounds past the 32-bit
    // maximum and overflows. Unlike parseNumberText, trailing letters are a type mismatch. Null
    // raises, while an empty Variant gives 0.
    struct Long {
        Variant v;
        long long expected;  // or the error's number
        bool raises;
    } longs[] = {
        {Variant(2147483647.0), 2147483647, false},  {Variant("2147483647"), 2147483647, false},
        {Variant(-2147483648.0), -2147483648LL, false}, {Variant(" 12 "), 12, false},
        {Variant(2.5), 2, false},                    {Variant(3.5), 4, false},
        {Variant(), 0, false},                       {Variant(2147483647.5), KepError::kOverflow, true},
        {Variant(2147483648.0), KepError::kOverflow, true}, {Variant("-2147483649"), KepError::kOverflow, true},
        {Variant("abc"), KepError::kTypeMismatch, true}, {Variant("12abc"), KepError::kTypeMismatch, true},
        {Variant(QByteArray("1")), KepError::kTypeMismatch, true}, {Variant::null(), KepError::kInvalidUseOfNull, true},
    };
    for (const Long& c : longs) {
        try {
            const std::int32_t n = c.v.toLong();
            EXPECT_FALSE(c.raises) << c.v.toString().toStdString();
            EXPECT_EQ(n, c.expected) << c.v.toString().toStdString();
        } catch (const KepError& e) {
            EXPECT_TRUE(c.raises) << c.v.toString().toStdString();
            EXPECT_EQ(e.number(), c.expected) << c.v.toString().toStdString();
        }
    }
}

TEST(Variant, EmptyDateAndDates) {
    const DateTime e = DateTime::emptyDate();
    // Day 29221 is 1980-01-01, as the next line pins.
    EXPECT_EQ(e.day(), 29221);
    EXPECT_EQ(e.date(), QDate(1980, 1, 1));
    EXPECT_EQ(Variant::date(2024, 1, 15, 13, 5, 9).toString(), "15/01/2024 13:05:09");
    EXPECT_TRUE(Variant("15/01/2024").readsAsDate());
    EXPECT_TRUE(Variant("20240115 10:00:00").readsAsDate());
    EXPECT_FALSE(Variant("5").readsAsDate());
    EXPECT_FALSE(Variant("31/02/2024").readsAsDate());
    EXPECT_EQ(Variant("20240115 10:00:00").toDateTimeValue(), Variant::date(2024, 1, 15, 10).toDateTimeValue());
    // secs counts seconds, so 3600 added to the start of 29 December 1899 reads back as 01:00 on
    // that same day.
    const DateTime before{DateTime::fromDate(QDate(1899, 12, 29)).secs + 3600};
    EXPECT_EQ(before.date(), QDate(1899, 12, 29));
    EXPECT_EQ(before.time(), QTime(1, 0));
}

TEST(Variant, MatrixIsFieldRowAndCopiesOnWrite) {
    // Sizes are (fields, rows), so 2 × 3 gives upper bounds 1 and 2.
    DataMatrix m(2, 3);
    m.at(1, 2) = "x";
    EXPECT_EQ(m.fieldUBound(), 1);
    EXPECT_EQ(m.rowUBound(), 2);
    Variant a(m);
    // b shares a's matrix until it writes, so the write at (0,0) reaches only b.
    Variant b = a;
    b.matrix().at(0, 0) = 5;
    EXPECT_TRUE(a.matrix().at(0, 0).isEmpty());
    EXPECT_EQ(b.matrix().at(0, 0), Variant(5));
    EXPECT_EQ(DataMatrix().rowUBound(), -1);
}
