/*
 * Tests reading the start-up INI file and its defaults. LeerParam fills a ParamArray's slots from
 * one named section of a file that write puts in a temporary folder, SetParam fills the connection
 * defaults, and ContrFiles checks that listed files exist. Failures that end the program show a
 * message box and then throw ProgramEnded. The ScriptedUi member records each box and the exit
 * code, so tests read ui.boxes and ui.exitCode after the throw.
 */
#include "configfile.h"

#include "keperror.h"
#include "scriptedui.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class ConfigFile : public ::testing::Test {
protected:
    // Every call writes the same file name and truncates it, so each case in a loop replaces the
    // file of the previous case; LeerParam is given the returned path.
    QString write(const QByteArray& bytes) {
        const QString path = dir.filePath(QStringLiteral("P-ZQ-WEM.ini"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return path;
    }
    // ParamArray slots are numbered from 1, so slot 0 is never read; the list lets a whole result
    // be compared as one joined string.
    static QStringList slotTexts(const ParamArray& p) {
        QStringList s;
        for (int i = 1; i <= ParamArray::kSlots; ++i) s << p[i];
        return s;
    }
    QTemporaryDir dir;
    ScriptedUi ui;
};

struct LineCase {
    const char* name;
    const char* file;
    const char* section;
    // Slots 1 to 9 joined by "|".
    const char* expected;
};

}  // namespace

TEST_F(ConfigFile, LineRules) {
    // In "earlier key in table order wins" the line holds both PORT and SERVER, SERVER is looked
    // for first, and everything after the first colon, "1 SERVER: 2", lands in slot 1. In "bracket
    // ends the section" the BACKUP line holds "[", so neither it nor PORT is stored. Only spaces
    // are trimmed; tabs are kept.
    const LineCase cases[] = {
        {"full section", "[SQLR]\nSERVER: db1\nBD: ventas\nUSR: u\nPWD:  Z4142 \nPORT: 1433\n", "SQLR",
         "db1|ventas|u|Z4142||1433|||"},
        {"lower-case key", "[SQLR]\nserver: db1\n", "SQLR", "db1||||||||"},
        {"header letter case counts", "[sqlr]\nSERVER: db1\n", "SQLR", "||||||||"},
        {"section missing", "[SQLR]\nSERVER: db1\n", "SQLL", "||||||||"},
        {"later value wins", "[SQLR]\nSERVER: a\nSERVER: b\n", "SQLR", "b||||||||"},
        {"header right after header", "[SQLR]\n[SQLL]\nSERVER: x\n", "SQLR", "x||||||||"},
        {"bracket ends the section", "[SQLR]\nBD: v\nBACKUP: x[1]\nPORT: 1\n", "SQLR", "|v|||||||"},
        {"lines before any header", "SERVER: a\n[SQLR]\nBD: b\n", "SQLR", "|b|||||||"},
        {"other section skipped", "[SQLL]\nSERVER: a\n[SQLR]\nSERVER: b\n[SQLR2]\nSERVER: c\n", "SQLR",
         "b||||||||"},
        {"section read twice", "[SQLR]\nSERVER: a\n[X]\nBD: z\n[SQLR]\nBD: b\n", "SQLR", "a|b|||||||"},
        {"key anywhere in the line", "[SQLR]\nXSERVER: a\n", "SQLR", "a||||||||"},
        {"earlier key in table order wins", "[SQLR]\nPORT: 1 SERVER: 2\n", "SQLR", "1 SERVER: 2||||||||"},
        {"value after the first colon", "[SQLR]\nA:SERVER:B\n", "SQLR", "SERVER:B||||||||"},
        {"no key, ignored", "[SQLR]\nHOST: a\n\n", "SQLR", "||||||||"},
        {"all nine keys", "[SQLR]\nSERVER:1\nBD:2\nUSR:3\nPWD:4\nBACKUP:5\nPORT:6\nCLAV:7\nPATH:8\nNAME:9",
         "SQLR", "1|2|3|4|5|6|7|8|9"},
        {"only spaces trimmed", "[SQLR]\nSERVER:\t a \t\n", "SQLR", "\t a \t||||||||"},
        {"CR LF lines", "[SQLR]\r\nSERVER: a\r\nBD: b\r\n", "SQLR", "a|b|||||||"},
        {"CR lines", "[SQLR]\rSERVER: a\rBD: b", "SQLR", "a|b|||||||"},
        {"header inside a line", "x [SQLR] y\nSERVER: a\n", "SQLR", "a||||||||"},
        {"section SQLR2 is not SQLR", "[SQLR2]\nSERVER: a\n", "SQLR", "||||||||"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ParamArray p;
        // An empty return means LeerParam reported no error, also for a missing section or for
        // lines with no known key.
        EXPECT_EQ(LeerParam(QString::fromLatin1(c.section), p, write(c.file)), QString());
        EXPECT_EQ(slotTexts(p).join(u'|'), QString::fromLatin1(c.expected));
    }
}

TEST_F(ConfigFile, ReadsWindows1252AndUtf8) {
    ParamArray p;
    // Without a byte-order mark, bytes that are not valid UTF-8 come out as Windows-1252 text
    // (0x80 becomes "€"). With a mark the file is read as UTF-8, and the third file shows that
    // valid UTF-8 without a mark is read as UTF-8 too.
    LeerParam(QStringLiteral("SQLR"), p, write("[SQLR]\r\nBD: Compa\xf1\xed" "a \x80\r\n"));
    EXPECT_EQ(p[ParamArray::Database], QStringLiteral("Compañía €"));
    ParamArray q;
    LeerParam(QStringLiteral("SQLR"), q, write("\xEF\xBB\xBF[SQLR]\nBD: Compa\xc3\xb1\xc3\xad\x61\n"));
    EXPECT_EQ(q[ParamArray::Database], QStringLiteral("Compañía"));
    ParamArray r;
    LeerParam(QStringLiteral("SQLR"), r, write("[SQLR]\nBD: \xc3\xb1\n"));
    EXPECT_EQ(r[ParamArray::Database], QStringLiteral("ñ"));
}

TEST_F(ConfigFile, HeaderOnTheLastLineRunsPastTheEnd) {
    // A header with no line after it makes LeerParam throw KepError 62 instead of returning,
    // whether or not a line break follows; ADD_FAILURE flags a file that did not throw.
    for (const char* file : {"[SQLR]", "SERVER: a\n[SQLR]\n", "[SQLR]\r\n"}) {
        ParamArray p;
        try {
            LeerParam(QStringLiteral("SQLR"), p, write(file));
            ADD_FAILURE() << "no error for " << file;
        } catch (const KepError& e) {
            EXPECT_EQ(e.number(), 62);
        }
    }
}

TEST_F(ConfigFile, MissingFileStopsTheProgram) {
    ParamArray p;
    EXPECT_THROW(LeerParam(QStringLiteral("SQLR"), p, dir.filePath(QStringLiteral("P-ZQ-WEM.ini"))),
                 ProgramEnded);
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes[0].icon, MsgIcon::Critical);
    EXPECT_EQ(ui.boxes[0].title, QStringLiteral("DETENIDO"));
    EXPECT_EQ(ui.boxes[0].text, QStringLiteral("Falta P-ZQ-WEM.ini"));
    EXPECT_EQ(ui.exitCode, salida::kFaltaArchivo);
}

TEST_F(ConfigFile, DefaultsFillSlotsOneToSix) {
    ParamArray p;
    // Backup is preset to show that SetParam overwrites every slot up to Port, even with an empty
    // value, and Clav to show that it leaves later slots alone; the server is only checked for
    // being non-empty.
    p[ParamArray::Backup] = QStringLiteral("old");
    p[ParamArray::Clav] = QStringLiteral("keep");
    SetParam(p);
    EXPECT_FALSE(p[ParamArray::Server].isEmpty());
    EXPECT_EQ(p[ParamArray::Database], QStringLiteral("ZQW"));
    EXPECT_EQ(p[ParamArray::User], QStringLiteral("vorn"));
    EXPECT_EQ(p[ParamArray::Password], QStringLiteral("A721BFA3F4A199711A08ACFEB5B7E13BFA6E8C72F8"));
    EXPECT_EQ(p[ParamArray::Backup], QString());
    EXPECT_EQ(p[ParamArray::Port], QStringLiteral("56860"));
    EXPECT_EQ(p[ParamArray::Clav], QStringLiteral("keep"));
    EXPECT_EQ(p[ParamArray::Path], QString());
}

TEST_F(ConfigFile, ContrFilesNamesTheMissingFiles) {
    const QString present = write("x");
    ContrFiles({present});
    EXPECT_TRUE(ui.boxes.isEmpty());

    const QString a = dir.filePath(QStringLiteral("a.dat"));
    const QString b = dir.filePath(QStringLiteral("b.dat"));
    // Each call with a missing file throws and adds one box. The box lists the missing names in
    // the order given, with the singular wording for one file and the plural for more.
    EXPECT_THROW(ContrFiles({present, a}), ProgramEnded);
    EXPECT_THROW(ContrFiles({a, present, b}), ProgramEnded);
    EXPECT_EQ(ui.exitCode, salida::kFaltaArchivo);
    ASSERT_EQ(ui.boxes.size(), 2);
    EXPECT_EQ(ui.boxes[0].icon, MsgIcon::Critical);
    EXPECT_EQ(ui.boxes[0].title, appTitle());
    EXPECT_EQ(ui.boxes[0].text, QStringLiteral("Falta el Archivo: ") + a);
    EXPECT_EQ(ui.boxes[1].text, QStringLiteral("Faltan los Archivos: ") + a + QStringLiteral(", ") + b);
}
