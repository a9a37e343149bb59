#include "utiles.h"

#include <gtest/gtest.h>

TEST(Utiles, OneObjectAndStableComputerName) {
    EXPECT_EQ(&utiles(), &utiles());
    EXPECT_FALSE(utiles().NombrePC().isEmpty());
    EXPECT_EQ(utiles().NombrePC(), Utiles().NombrePC());
}

TEST(Utiles, CifraRoundTripsAndIsPrintable) {
    const QString texts[] = {"",
                             "a",
                             "secreto",
                             "Contraseña Ñandú",
                             "O'Hara \"x\"",
                             "  espacios  ",
                             u"€ 😀 \t\r\n"_qs,
                             "Z1234",
                             QString(300, u'x')};
    for (const QString& t : texts) {
        const QString stored = utiles().Cifra(t);
        EXPECT_EQ(utiles().Descifra(stored), t) << t.toStdString();
        EXPECT_EQ(utiles().Cifra(t), stored);  // deterministic
        for (QChar c : stored) EXPECT_TRUE(c.unicode() > 32 && c.unicode() < 127 && c != u'\'');
        if (!t.isEmpty()) {
            EXPECT_NE(stored, t);
        }
    }
    EXPECT_NE(utiles().Cifra("abc"), utiles().Cifra("abd"));
}

TEST(Utiles, DescifraOfPlainTextReturnsIt) {
    for (const QString& t :
         QStringList{"", "plain", "Z", "Z12", "ZABCD", "Zxyz12", "ZFFFFFFFF", u"ñ"_qs})
        EXPECT_EQ(utiles().Descifra(t), t) << t.toStdString();
}

TEST(Utiles, MaximoMascaraTextoCelda) {
    EXPECT_EQ(utiles().Maximo({3, 17, 5}), 17);
    EXPECT_EQ(utiles().Maximo(QList<double>{-1.5, -0.5}), -0.5);
    EXPECT_EQ(utiles().Mascara(8), "#,##0");
    EXPECT_EQ(utiles().Mascara(12), "#,##0");
    EXPECT_EQ(utiles().Mascara(12.2f), "#,##0.00");
    EXPECT_EQ(utiles().TextoCelda("a\r\nb\tc"), "a  b c");
}
