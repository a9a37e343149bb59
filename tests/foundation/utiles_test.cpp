#include "utiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

// Cart lines are found again by the computer name: a new start of the program on this
// computer (a new process) gives the same name.
TEST(Utiles, OneObjectAndStableComputerName) {
    EXPECT_EQ(&utiles(), &utiles());
    const QString nombre = utiles().NombrePC();
    EXPECT_FALSE(nombre.isEmpty());
    EXPECT_EQ(Utiles().NombrePC(), nombre);
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // the child is a new start of the binary
    EXPECT_EXIT(
        {
            std::fprintf(stderr, "nombre:%s\n", utiles().NombrePC().toUtf8().toHex().constData());
            std::fflush(stderr);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "nombre:" + nombre.toUtf8().toHex().toStdString() + "\n");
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

// The stored form is what the customers' passwords in the database, the remembered logins in
// the registry and the passwords of the configuration file and the parameter table already
// hold: a change of it would lock every one of them out. Pinned for a short text and for one
// longer than the key, with letters outside ASCII.
TEST(Utiles, CifraKeepsTheStoredForm) {
    const struct {
        QString plain;
        const char* stored;
    } cases[] = {
        {"demo", "Z0FE1C3E5DF"},
        {"Contraseña Ñandú", "Z28EBC0FEA48D6263AD37C9E31C6943902EA33F91"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(utiles().Cifra(c.plain).toStdString(), c.stored) << c.plain.toStdString();
        EXPECT_EQ(utiles().Descifra(QString::fromLatin1(c.stored)), c.plain);
    }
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
