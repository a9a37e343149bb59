/*
 * Tests for the settings layer behind LeeRegistro, LeeRegNum, LeeRegTexto and GrabaRegistro, run
 * against a temporary settings location for each test. Values are either numbers or texts. A
 * missing value, a stored zero and an empty text give the caller's default, and reading a value as
 * the other type does not give the stored value back. Only the current-user root with the number
 * or text type reads or writes anything. Outside Windows the values live in a file whose mode is
 * forced back to owner-only on each write, and values that cannot be converted raise KepError with
 * a number.
 */
#include "registro.h"

#include "keperror.h"
#include "registrotemporal.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using registro::kCurrentUser;
using registro::kNumber;
using registro::kText;

namespace {

const QString kKey = QString::fromUtf16(registro::kKeyZqw);

// Points the user's settings at a fresh temporary folder for the test's lifetime.
class Registro : public ::testing::Test {
protected:
    // The mode bits of the file: owner, group, others (rwx each, as octal digits).
    int mode() const {
        // Packs Qt's permission flags into octal digits; for example owner read and write with
        // nothing else gives 0400 | 0200 = 0600.
        const auto p = QFile::permissions(settingsFile());
        return (p & QFileDevice::ReadOwner ? 0400 : 0) | (p & QFileDevice::WriteOwner ? 0200 : 0) |
               (p & QFileDevice::ExeOwner ? 0100 : 0) | (p & QFileDevice::ReadGroup ? 040 : 0) |
               (p & QFileDevice::WriteGroup ? 020 : 0) | (p & QFileDevice::ExeGroup ? 010 : 0) |
               (p & QFileDevice::ReadOther ? 04 : 0) | (p & QFileDevice::WriteOther ? 02 : 0) |
               (p & QFileDevice::ExeOther ? 01 : 0);
    }
    // Builds the path the way QSettings does for the "ZQW" user scope, so tests can check that
    // file directly.
    QString settingsFile() const { return QSettings(registro::settingsFormat(), QSettings::UserScope, "ZQW").fileName(); }
    RegistroTemporal dir;
};

}  // namespace

TEST_F(Registro, MissingValuesGiveTheDefault) {
    // The default comes back as given, a text variant, even when a number is requested.
    EXPECT_EQ(LeeRegistro(kCurrentUser, kKey, "RemeM", kNumber, "0"), Variant("0"));
    EXPECT_TRUE(LeeRegistro(kCurrentUser, kKey, "RemeM", kNumber, "0").isText());
    EXPECT_EQ(LeeRegistro(kCurrentUser, kKey, "DataO", kText, "x"), Variant("x"));
    EXPECT_EQ(LeeRegTexto(kCurrentUser, kKey, "DataO"), QString());
    EXPECT_EQ(LeeRegNum(kCurrentUser, kKey, "RemeM"), 0);
}

TEST_F(Registro, NumbersAndTextsReadBack) {
    GrabaRegistro(kCurrentUser, kKey, "RemeM", kNumber, 7);
    const Variant n = LeeRegistro(kCurrentUser, kKey, "RemeM", kNumber, "0");
    // A stored number reads back as a 32-bit integer rather than text.
    EXPECT_EQ(n.type(), Variant::Type::Int32);
    EXPECT_EQ(n, Variant(7));

    GrabaRegistro(kCurrentUser, kKey, "RemeM", kNumber, 0);
    // A stored zero reads the same as a missing value: the text default "0".
    EXPECT_EQ(LeeRegistro(kCurrentUser, kKey, "RemeM", kNumber, "0"), Variant("0"));

    // A numeric text is converted when written as a number, so "-5" reads back as -5.
    GrabaRegistro(kCurrentUser, kKey, "Neg", kNumber, "-5");
    EXPECT_EQ(LeeRegNum(kCurrentUser, kKey, "Neg"), -5);

    // Quotes, backslashes, non-ASCII characters, a newline and the empty text all survive the
    // round trip.
    for (const QString& text : {QStringLiteral("Z41\"\\ñ€ x "), QStringLiteral("a\nb"), QString()}) {
        GrabaRegTexto(kCurrentUser, kKey, "DataO", text);
        EXPECT_EQ(LeeRegTexto(kCurrentUser, kKey, "DataO"), text);
    }
    // After the empty text was stored last, LeeRegistro gives the default, as it does for a
    // missing value.
    EXPECT_EQ(LeeRegistro(kCurrentUser, kKey, "DataO", kText, "def"), Variant("def"));

    GrabaRegTexto(kCurrentUser, kKey, "DataP", QStringLiteral("ab") + QChar(0) + QStringLiteral("cd"));
    // The text stops at the NUL, so only the part before it is read back.
    EXPECT_EQ(LeeRegTexto(kCurrentUser, kKey, "DataP"), QStringLiteral("ab"));
}

TEST_F(Registro, StoredTypeDecidesTheNumberRead) {
    GrabaRegTexto(kCurrentUser, kKey, "RemeM", QStringLiteral("1"));
    // A text stored under the name does not read as a number, even when it looks like one.
    EXPECT_EQ(LeeRegNum(kCurrentUser, kKey, "RemeM"), 0);
    EXPECT_EQ(LeeRegistro(kCurrentUser, kKey, "RemeM", kNumber, "0"), Variant("0"));

    GrabaRegNum(kCurrentUser, kKey, "N", 0x00434241);
    // Reading a number as text returns characters made from the number's bytes, as the expected
    // value shows.
    EXPECT_EQ(LeeRegTexto(kCurrentUser, kKey, "N"), QStringLiteral("ABC"));
}

TEST_F(Registro, OtherTypesAndRootsDoNothing) {
    // Type 2 is neither a number nor a text: the write stores nothing and the read returns an
    // empty variant.
    GrabaRegistro(kCurrentUser, kKey, "T2", 2, "x");
    EXPECT_TRUE(LeeRegistro(kCurrentUser, kKey, "T2", 2, "d").isEmpty());
    EXPECT_EQ(LeeRegistro(kCurrentUser, kKey, "T2", kText, "none"), Variant("none"));

    const std::int32_t localMachine = static_cast<std::int32_t>(0x80000002u);
    // Any root but the current user's is ignored, and no settings file is even created.
    GrabaRegistro(localMachine, kKey, "X", kText, "x");
    EXPECT_EQ(LeeRegistro(localMachine, kKey, "X", kText, "d"), Variant("d"));
    EXPECT_FALSE(QFile::exists(settingsFile()));
}

#ifndef Q_OS_WIN
// Outside Windows the values are a file: it is its owner's only.
TEST_F(Registro, WriteCreatesTheKeyInAnOwnerOnlyFile) {
    ASSERT_FALSE(QFile::exists(settingsFile()));
    GrabaRegistro(kCurrentUser, kKey, "DataO", kText, "Z41");
    ASSERT_TRUE(QFile::exists(settingsFile()));
    // The first write creates the file with owner read and write only.
    EXPECT_EQ(mode(), 0600);

    // Opening the file to group and others (0644) does not last: the next write puts it back to
    // 0600 and keeps the earlier value.
    QFile::setPermissions(settingsFile(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ReadGroup | QFileDevice::ReadOther);
    GrabaRegistro(kCurrentUser, kKey, "DataP", kText, "Z42");
    EXPECT_EQ(mode(), 0600);
    EXPECT_EQ(LeeRegTexto(kCurrentUser, kKey, "DataO"), QStringLiteral("Z41"));
}

// A folder in the file's place is not the program's to change: the write fails, its mode stays.
TEST_F(Registro, FolderInTheFilesPlaceKeepsItsMode) {
    ASSERT_TRUE(QDir().mkpath(settingsFile()));
    const auto open = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                      QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(settingsFile(), open));
    GrabaRegistro(kCurrentUser, kKey, "DataO", kText, "Z41");
    // The folder keeps its 0755 mode, and the value is not stored.
    EXPECT_EQ(mode(), 0755);
    EXPECT_EQ(LeeRegistro(kCurrentUser, kKey, "DataO", kText, "d"), Variant("d"));
}

#endif

TEST_F(Registro, ValuesThatCannotBeConvertedRaise) {
    struct Case {
        std::int32_t tipo;
        Variant dato;
        long long number;
    } cases[] = {
        {kNumber, Variant("abc"), 13},
        {kNumber, Variant(3e9), 6},
        {kNumber, Variant::null(), 94},
        {kText, Variant::null(), 94},
    };
    for (const auto& c : cases) {
        try {
            GrabaRegistro(kCurrentUser, kKey, "Bad", c.tipo, c.dato);
            // Reached only when the write did not throw.
            ADD_FAILURE() << "no error for case " << c.number;
        } catch (const KepError& e) {
            EXPECT_EQ(e.number(), c.number);
        }
    }
    // None of the failed writes left a value behind.
    EXPECT_EQ(LeeRegTexto(kCurrentUser, kKey, "Bad"), QString());
    GrabaRegistro(kCurrentUser, kKey, "R", kNumber, 2.5);  // a Long rounds to even
    EXPECT_EQ(LeeRegNum(kCurrentUser, kKey, "R"), 2);
}
