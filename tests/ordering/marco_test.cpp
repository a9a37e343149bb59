/*
 * Checks the window title built from a company name and the count of minute marks crossed between
 * two times.
 */
#include "marco.h"

#include <gtest/gtest.h>

TEST(TituloVentana, VersionAndUpperCasedName) {
    EXPECT_EQ(TituloVentana("Taller Norte"), "VORNIKO QUORVANTE (Ver.1.3.3) - TALLER NORTE");
    EXPECT_EQ(TituloVentana(QString::fromUtf16(u"repuestos peña")),
              QString::fromUtf16(u"VORNIKO QUORVANTE (Ver.1.3.3) - REPUESTOS PEÑA"));
    EXPECT_EQ(TituloVentana(""), "VORNIKO QUORVANTE (Ver.1.3.3) - ");
}

TEST(MinutosCruzados, CountsMinuteBoundaries) {
    auto t = [](int h, int m, int s) { return Variant::date(2024, 5, 10, h, m, s).toDateTimeValue(); };
    // From 10:00:59 to 10:15:58 under fifteen minutes pass, yet fifteen minute marks are crossed.
    EXPECT_EQ(MinutosCruzados(t(10, 0, 59), t(10, 15, 58)), 15);
    EXPECT_EQ(MinutosCruzados(t(10, 0, 0), t(10, 14, 59)), 14);
    EXPECT_EQ(MinutosCruzados(t(10, 0, 0), t(10, 15, 0)), 15);
    EXPECT_EQ(MinutosCruzados(t(10, 0, 30), t(10, 0, 59)), 0);
}
