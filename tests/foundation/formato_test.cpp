/*
 * Checks Formato against numeric and date patterns. In the output the comma is the decimal
 * separator and the dot groups thousands, and a value or pattern it cannot use falls back to the
 * plain text.
 */
#include "formato.h"

#include <gtest/gtest.h>

// Halves round away from zero here: 0.125 gives 0,13 and -1234.5 gives -1.235. A negative that
// rounds to zero loses its sign. The currency 13449150 is read in ten-thousandths, 1344,915, which
// rounds to 1.344,92. Text that parses as a number is reformatted; other text passes through.
TEST(Formato, Numbers) {
    struct Case {
        Variant v;
        const char* pattern;
        const char* out;
    } cases[] = {
        {Variant(1234.5), "#,##0.00", "1.234,50"},
        {Variant(1234567.891), "#,##0.00", "1.234.567,89"},
        {Variant(1234.5), "#,##0", "1.235"},
        {Variant(-1234.5), "#,##0", "-1.235"},
        {Variant(0.125), "0.00", "0,13"},
        {Variant(1.005), "0.00", "1,01"},
        {Variant(-0.004), "0.00", "0,00"},
        {Variant(0), "#,##0", "0"},
        {Variant(999.999), "#,##0.00", "1.000,00"},
        {Variant(7), "0", "7"},
        {Variant(3.14159), "0.0#", "3,14"},
        {Variant(3.1), "0.0#", "3,1"},
        {Variant(42), "$ #,##0.00 c/u", "$ 42,00 c/u"},
        {Variant("1.234,5"), "#,##0.00", "1.234,50"},
        {Variant::currency(13449150), "#,##0.00", "1.344,92"},
        {Variant("abc"), "#,##0", "abc"},
        {Variant::null(), "#,##0", ""},
        {Variant(1234.5), "", "1234,5"},
        {Variant("texto"), "", "texto"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Formato(c.v, c.pattern), c.out) << c.pattern << " " << c.out;
}

// mm after hh means minutes and otherwise month, HH works like hh, and d and m drop the leading
// zero. Day-first text is parsed, and an empty pattern gives the short day-first date.
TEST(Formato, Dates) {
    const Variant when = Variant::date(2024, 3, 7, 9, 5, 4);
    struct Case {
        Variant v;
        const char* pattern;
        const char* out;
    } cases[] = {
        {when, "dd/mm/yyyy", "07/03/2024"},
        {when, "dd/mm/yy", "07/03/24"},
        {when, "dd/mm/yyyy hh:mm", "07/03/2024 09:05"},
        {when, "hh:mm", "09:05"},
        {when, "yyyymmdd", "20240307"},
        {when, "mm/dd/yyyy HH:mm:ss", "03/07/2024 09:05:04"},
        {when, "d/m/yyyy", "7/3/2024"},
        {Variant("15/01/2024 23:59"), "dd/mm/yyyy hh:mm", "15/01/2024 23:59"},
        {Variant("no es fecha"), "dd/mm/yyyy", "no es fecha"},
        {Variant::null(), "dd/mm/yyyy", ""},
        {Variant::date(2024, 1, 15), "", "15/01/2024"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Formato(c.v, c.pattern), c.out) << c.pattern << " " << c.out;
}
