/*
 * Tests how the login window's start-up reads the ini file named by RutaIni, picks a section by
 * the mode word, builds CadenaConexion with ArmaConexion or ArmaConexionNT, and sets ModoSQL and
 * NombreEquipo. TrampaConectar decides which connection errors start-up passes over. Any other
 * failure ends the program by throwing ProgramEnded, after one "ERROR Detectado." box and a block
 * in Error.log naming the form and step. A failure that start-up passes over instead shows up at
 * the first login, through the data object's open.
 */
#include "startupfixture.h"

#include "conexion.h"
#include "keperror.h"
#include "keptxt.h"
#include "utiles.h"

#include <QDir>
#include <QLineEdit>

namespace {

using StartUp = StartupTest;

}  // namespace

TEST_F(StartUp, ModeWordChoosesSectionAndLogin) {
    // A sqlite: server pointing at the demo folder, so a real connection can succeed.
    const QString server = QStringLiteral("sqlite:") + demo.folder();
    // The ini holds the ciphered password, while ArmaConexion is given the plain one, so the
    // expected strings show that start-up deciphers it.
    const QString clave = utiles().Cifra(QStringLiteral("secreto"));
    // Each section names its own port (or database) so the choice shows in the string.
    writeIni(QStringLiteral("[SQLL]\r\nSERVER: %1\r\nBD: ZQW\r\n"
                            "[X]\r\n[SQLR]\r\nSERVER: ?? %1 ?\r\nBD: ZQW\r\nUSR: vorn\r\nPWD: %2\r\nPORT: 1\r\n"
                            "[X]\r\n[SQLR2]\r\nSERVER: %1\r\nBD: ZQW\r\nUSR: vorn2\r\nPWD: %2\r\nPORT: 2\r\n")
                 .arg(server, clave)
                 .toUtf8());
    const QString sqlr = ArmaConexion(server, "ZQW", "secreto", "1", "vorn").toString();
    const QString sqlr2 = ArmaConexion(server, "ZQW", "secreto", "2", "vorn2").toString();
    const QString sqll = ArmaConexionNT(server, "ZQW");
    const struct {
        const char* mode;
        QString expected;
    } cases[] = {
        {"", sqlr},        {"sql", sqll},   {"SQL", sqll},  {"SQLPRU", sqll}, {"sqlpru", sqll},
        {"i2", sqlr2},     {"I2", sqlr2},   {" SQL", sqlr}, {"SQL x", sqlr},  {"SQLR", sqlr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // Reset before each start, so every case proves that start-up sets it.
        ModoSQL = false;
        auto w = start(QString::fromLatin1(c.mode));
        EXPECT_EQ(CadenaConexion, c.expected);
        EXPECT_TRUE(ModoSQL);
        EXPECT_EQ(NombreEquipo, utiles().NombrePC());
    }
    EXPECT_TRUE(ui.boxes.isEmpty());
    EXPECT_EQ(errorLog(), QString());
}

TEST_F(StartUp, IntegratedLoginKeepsTheServerAsWritten) {
    writeIni("[SQLL]\r\nSERVER: ?db1?\r\nBD: ventas\r\n");
    auto w = start(QStringLiteral("sql"));
    // Unlike the SQLR section, the integrated login keeps the question marks in the server.
    EXPECT_EQ(CadenaConexion, ArmaConexionNT("?db1?", "ventas"));
    EXPECT_TRUE(ModoSQL);
}

TEST_F(StartUp, SectionWithoutPortEndsTheDataSourceInAComma) {
    writeIni("[SQLR]\r\nSERVER: 127.0.0.1\r\nBD: ZQW\r\nUSR: vorn\r\n");
    auto w = start();
    EXPECT_TRUE(CadenaConexion.contains(QStringLiteral(";Data Source=127.0.0.1,;")));
    EXPECT_TRUE(ModoSQL);
}

TEST_F(StartUp, MissingFileUsesTheDefaults) {
    QFile::remove(iniPath());
    ParamArray defaults;
    // SetParam fills the built-in defaults that start-up falls back to when there is no file.
    SetParam(defaults);
    for (const char* mode : {"", "sql", "i2"}) {
        SCOPED_TRACE(mode);
        auto w = start(QString::fromLatin1(mode));
        // "sql" uses the integrated form; the other words build a password login from the default
        // user, port and deciphered password.
        const QString expected =
            QString::fromLatin1(mode) == u"sql"
                ? ArmaConexionNT(defaults[ParamArray::Server], defaults[ParamArray::Database])
                : ArmaConexion(defaults[ParamArray::Server], defaults[ParamArray::Database],
                               utiles().Descifra(defaults[ParamArray::Password]),
                               defaults[ParamArray::Port], defaults[ParamArray::User])
                      .toString();
        EXPECT_EQ(CadenaConexion, expected);
        EXPECT_TRUE(ModoSQL);
    }
    EXPECT_TRUE(ui.boxes.isEmpty());
}

TEST(ConnectionTrap, GeneralFailureOnceClosedObjectAlwaysOthersEnd) {
    struct Case {
        long long number;
        int forzar;
        TrampaConexion expected;
        int forzarAfter;
    } cases[] = {
        {KepError::kGeneralFailure, 0, TrampaConexion::Sigue, 2},
        {KepError::kGeneralFailure, 2, TrampaConexion::Termina, 2},
        {KepError::kObjectClosed, 0, TrampaConexion::Sigue, 0},
        {KepError::kObjectClosed, 2, TrampaConexion::Sigue, 2},
        {-2147217843, 0, TrampaConexion::Termina, 0},  // a refused login
        {KepError::kObjectOpen, 0, TrampaConexion::Termina, 0},
        {62, 0, TrampaConexion::Termina, 0},
    };
    for (const auto& c : cases) {
        int forzar = c.forzar;
        EXPECT_EQ(TrampaConectar(c.number, forzar), c.expected) << c.number;
        EXPECT_EQ(forzar, c.forzarAfter) << c.number;
    }
}

// Any failure but the two passed over ends start-up before the window shows.
TEST_F(StartUp, UnreadableSectionEndsStartUpThroughTheErrorLog) {
    writeIni(demoSection("SQLL") + "[SQLR]");  // the requested header is the last line
    fInic w;
    w.RutaIni = iniPath();
    // Form_Load is called directly, so the throw reaches the test before the window is shown.
    EXPECT_THROW(w.Form_Load(), ProgramEnded);
    EXPECT_FALSE(w.isVisible());
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes[0].icon, MsgIcon::Critical);
    EXPECT_EQ(ui.boxes[0].title, QStringLiteral("ERROR Detectado."));
    const QString log = errorLog();
    // The block names fInic and step -0, as the log writes it.
    EXPECT_TRUE(log.contains(QStringLiteral(" Form:fInic Paso:-0   \r\n"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral(",62,"))) << log.toStdString();
}

// A database the engine refuses (written in a file format newer than it reads): the open
// fails with an error other than the general failure, and start-up ends.
TEST_F(StartUp, RefusedOpenEndsStartUpThroughTheErrorLog) {
    {
        QFile db(demo.mainPath());
        ASSERT_TRUE(db.open(QIODevice::ReadWrite));
        ASSERT_TRUE(db.seek(44));  // the schema format number, big-endian
        db.write(QByteArray("\x00\x00\x00\x09", 4));
    }
    fInic w;
    w.RutaIni = iniPath();
    EXPECT_THROW(w.Form_Load(), ProgramEnded);
    EXPECT_FALSE(w.isVisible());
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes[0].title, QStringLiteral("ERROR Detectado."));
    const QString log = errorLog();
    EXPECT_TRUE(log.contains(QStringLiteral(" Form:fInic Paso:-0   \r\n"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("unsupported file format"))) << log.toStdString();
    // The refused open gives the engine's own error rather than the general-failure number, so it
    // is not passed over.
    EXPECT_FALSE(log.contains(QStringLiteral(",-2147467259,"))) << log.toStdString();
}

// An unreachable server and a missing database fail the same way: start-up passes over the
// failure and completes; the first login writes the data object's block, shows "ERROR
// Detectado." and ends the program.
TEST_F(StartUp, UnreachableServerOrMissingDatabaseEndsAtTheFirstLogin) {
    QTemporaryDir empty;
    // The first section points at a port where nothing answers; the second at an empty folder,
    // where the database is missing.
    const QByteArray sections[] = {
        "[SQLR]\r\nSERVER: 127.0.0.1\r\nBD: ZQW\r\nUSR: vorn\r\nPWD: x\r\nPORT: 1\r\n",
        "[SQLR]\r\nSERVER: sqlite:" + empty.path().toUtf8() + "\r\nBD: ZQW\r\nUSR: vorn\r\nPORT: 0\r\n",
    };
    for (const QByteArray& section : sections) {
        SCOPED_TRACE(section.toStdString());
        // Cleared on each pass, so the first login's log block and box are checked on their own.
        QFile::remove(cwd.file(QStringLiteral("Error.log")));
        ui.boxes.clear();
        ModoSQL = false;
        writeIni(section);
        auto w = start();
        EXPECT_TRUE(ModoSQL);
        // Start-up succeeds here: the failure has been passed over and waits for the login.
        EXPECT_TRUE(ui.boxes.isEmpty());
        EXPECT_EQ(errorLog(), QString());

        w->show();
        w->txtUser->setText(QStringLiteral("30-71234567-1"));
        w->txtPwd->setText(QStringLiteral("demo"));
        // The first login throws ProgramEnded, showing one box and adding a block for the data
        // object's open.
        EXPECT_THROW(w->cmdSes_Click(), ProgramEnded);
        ASSERT_EQ(ui.boxes.size(), 1);
        EXPECT_EQ(ui.boxes[0].title, QStringLiteral("ERROR Detectado."));
        const QString log = errorLog();
        EXPECT_TRUE(log.contains(QStringLiteral(" Form:kepData Paso:OpenQ   \r\n"))) << log.toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral(",-2147467259,"))) << log.toStdString();
        // The block ends with the login check as it was sent: the cleaned CUIT and the stored
        // form of the password.
        const QString statement = QStringLiteral("SELECT clie,nomb FROM Clientes \r\nWHERE cuit='30712345671'\r\n"
                                                 "AND pawd='") +
                                  utiles().Cifra(QStringLiteral("demo")) + QStringLiteral("'\r\n");
        // The log ends with the exact statement sent, with the dashes removed from the CUIT and
        // the password in its ciphered form.
        EXPECT_TRUE(log.endsWith(statement)) << log.toStdString();
        EXPECT_FALSE(fVorn::hasInstance());
    }
}
