/*
 * Round-trips the program's SQL Server and SQLite connection strings through
 * db::connectionSettings, checks the ConnectionSettings fields it fills, and checks the ODBC
 * string db::odbcConnectionString writes from those fields. parseConnectionString splits the
 * items, looked up by lowercase key. db::sqlServerDriver picks one driver from a list of installed
 * names, and the two-argument odbcConnectionString shapes the string for that driver.
 */
#include "conexion.h"
#include "db/connectionstring.h"

#include "db/odbcsession.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(ConnectionStringTest, ReadsTheSqlServerLoginString) {
    // Arguments here are server, database, password, port and user, as the assertions below pair
    // them.
    const QString cs = ArmaConexion(QStringLiteral("db1"), QStringLiteral("ventas"), QStringLiteral("p;w"),
                                    QStringLiteral("1433"), QStringLiteral("u"))
                           .toString();
    const db::ConnectionSettings s = db::connectionSettings(cs);
    EXPECT_FALSE(s.sqlite);
    EXPECT_EQ(s.server, QStringLiteral("db1"));
    EXPECT_EQ(s.port, QStringLiteral("1433"));
    EXPECT_EQ(s.database, QStringLiteral("ventas"));
    EXPECT_EQ(s.user, QStringLiteral("u"));
    EXPECT_EQ(s.password, QStringLiteral("p"));  // written unchanged, a semicolon splits it
    // No packet size is passed, yet 4096 comes back, and a workstation is filled in though none
    // was given.
    EXPECT_EQ(s.packetSize, QStringLiteral("4096"));
    EXPECT_FALSE(s.workstation.isEmpty());
    EXPECT_FALSE(s.integrated);
    const QString odbc = db::odbcConnectionString(s);
    // Without a driver argument the expected string is the FreeTDS form, where the port is its own
    // PORT key rather than a comma suffix on SERVER.
    EXPECT_TRUE(odbc.startsWith(QStringLiteral("DRIVER={FreeTDS};SERVER=db1;PORT=1433;DATABASE=ventas;UID=u;PWD=p;WSID=")))
        << odbc.toStdString();
    EXPECT_FALSE(odbc.contains(QStringLiteral("PacketSize")));  // a connection attribute instead
    EXPECT_FALSE(s.encrypt);
}

TEST(ConnectionStringTest, ReadsTheIntegratedLoginString) {
    const db::ConnectionSettings s =
        db::connectionSettings(ArmaConexionNT(QStringLiteral("db1"), QStringLiteral("ventas")));
    EXPECT_EQ(s.server, QStringLiteral("db1"));
    // The integrated-login string carries no port, and its ODBC form names Trusted_Connection
    // instead of any UID or PWD.
    EXPECT_TRUE(s.port.isEmpty());
    EXPECT_EQ(s.database, QStringLiteral("ventas"));
    EXPECT_TRUE(s.integrated);
    const QString odbc = db::odbcConnectionString(s);
    EXPECT_TRUE(odbc.contains(QStringLiteral("Trusted_Connection=Yes;")));
    EXPECT_FALSE(odbc.contains(QStringLiteral("UID=")));
}

TEST(ConnectionStringTest, SqliteDataSourceNamesAFolder) {
    // A data source beginning with sqlite: marks a SQLite database; the rest is a folder, and a
    // comma inside that path must stay in it.
    const db::ConnectionSettings s = db::connectionSettings(
        ArmaConexion(QStringLiteral("sqlite:/tmp/a,b"), QStringLiteral("ZQW"), QString(), QString(), QStringLiteral("u"))
            .toString());
    EXPECT_TRUE(s.sqlite);
    EXPECT_EQ(s.folder, QStringLiteral("/tmp/a,b"));  // the port follows the last comma
    EXPECT_EQ(s.database, QStringLiteral("ZQW"));
    EXPECT_TRUE(db::connectionSettings(ArmaConexionNT(QStringLiteral("sqlite:/x"), QStringLiteral("ZQW"))).sqlite);
}

TEST(ConnectionStringTest, QuotedValuesKeepTheirSemicolons) {
    // Keys and values are trimmed and keys read in lowercase; quotes keep a semicolon inside a
    // value, a doubled single quote yields one quote, and D= gives an empty value.
    const auto items = db::parseConnectionString(QStringLiteral("A=1; b = \"x;y\" ;C='it''s';noequals;D="));
    EXPECT_EQ(items.value(QStringLiteral("a")), QStringLiteral("1"));
    EXPECT_EQ(items.value(QStringLiteral("b")), QStringLiteral("x;y"));
    EXPECT_EQ(items.value(QStringLiteral("c")), QStringLiteral("it's"));
    EXPECT_TRUE(items.contains(QStringLiteral("d")));
    db::ConnectionSettings s;
    s.server = QStringLiteral("h");
    s.password = QStringLiteral("a;}b");
    // Writing goes the other way: a value holding a semicolon is wrapped in braces and each
    // closing brace in it doubled, so a;}b becomes {a;}}b}.
    EXPECT_TRUE(db::odbcConnectionString(s).contains(QStringLiteral("PWD={a;}}b};")));
}

// The SQL Server driver is chosen from those installed, newest Microsoft driver first; each
// gets the connection string it understands.
TEST(ConnectionStringTest, ChoosesTheDriverAndWritesItsString) {
    db::ConnectionSettings s;
    s.server = QStringLiteral("db1");
    s.port = QStringLiteral("1433");
    s.database = QStringLiteral("ventas");
    s.user = QStringLiteral("u");
    s.password = QStringLiteral("p");
    s.workstation = QStringLiteral("CAJA1");
    s.packetSize = QStringLiteral("4096");
    const QString ms18 = QStringLiteral("ODBC Driver 18 for SQL Server");
    const QString ms17 = QStringLiteral("ODBC Driver 17 for SQL Server");
    const QString old = QStringLiteral("SQL Server");
    const QString tds = QStringLiteral("FreeTDS");
    // Microsoft drivers take the port as SERVER=host,port and get Encrypt=no; the FreeTDS form
    // keeps PORT separate and has no Encrypt key.
    const QString msTail = QStringLiteral("};SERVER=db1,1433;DATABASE=ventas;UID=u;PWD=p;WSID=CAJA1;Encrypt=no;");
    const QString tdsString = QStringLiteral("DRIVER={FreeTDS};SERVER=db1;PORT=1433;DATABASE=ventas;UID=u;PWD=p;WSID=CAJA1;");
    struct Case {
        QStringList installed;
        QString driver;
        QString connection;
    };
    // Each case gives installed names, expected driver and full string: 18 beats 17 in any order,
    // 13.1 beats 11, other drivers are passed over, plain SQL Server beats FreeTDS, and lowercase
    // freetds keeps its spelling.
    const std::vector<Case> cases = {
        {{old, ms17, QStringLiteral("SQLite3"), ms18}, ms18, "DRIVER={" + ms18 + msTail},
        {{old, ms17, tds}, ms17, "DRIVER={" + ms17 + msTail},
        {{QStringLiteral("ODBC Driver 11 for SQL Server"), QStringLiteral("ODBC Driver 13.1 for SQL Server")},
         QStringLiteral("ODBC Driver 13.1 for SQL Server"), "DRIVER={ODBC Driver 13.1 for SQL Server" + msTail},
        {{QStringLiteral("Microsoft Access Driver (*.mdb)"), old}, old, "DRIVER={SQL Server" + msTail},
        {{tds, old}, old, "DRIVER={SQL Server" + msTail},  // FreeTDS only when nothing of Microsoft's
        {{QStringLiteral("SQLite"), QStringLiteral("freetds")}, QStringLiteral("freetds"),
         QStringLiteral("DRIVER={freetds};SERVER=db1;PORT=1433;DATABASE=ventas;UID=u;PWD=p;WSID=CAJA1;")},
        // this machine's own list (unixODBC: FreeTDS and the SQLite drivers)
        {db::installedOdbcDrivers(), tds, tdsString},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.installed.join(u'|').toStdString());
        const QString driver = db::sqlServerDriver(c.installed);
        EXPECT_EQ(driver, c.driver);
        EXPECT_EQ(db::odbcConnectionString(s, driver), c.connection);
    }
#ifdef Q_OS_WIN
    EXPECT_EQ(db::sqlServerDriver({}), old);
#else
    EXPECT_EQ(db::sqlServerDriver({}), tds);
    EXPECT_TRUE(db::installedOdbcDrivers().contains(tds));
#endif

    // Integrated login and an empty port; encryption only where the program's string asks.
    const db::ConnectionSettings nt = db::connectionSettings(ArmaConexionNT(QStringLiteral("db1"), QStringLiteral("ventas")));
    // The first four fields are DRIVER, SERVER, DATABASE and Trusted_Connection; with the port
    // empty SERVER has no comma suffix.
    EXPECT_EQ(db::odbcConnectionString(nt, ms18).section(u';', 0, 3) + u';',
              "DRIVER={" + ms18 + "};SERVER=db1;DATABASE=ventas;Trusted_Connection=Yes;");
    EXPECT_TRUE(db::odbcConnectionString(nt, ms18).endsWith(QStringLiteral(";Encrypt=no;")));
    db::ConnectionSettings encrypted =
        db::connectionSettings(QStringLiteral("Data Source=h,1;Use Encryption for Data=True"));
    EXPECT_TRUE(encrypted.encrypt);
    // With encrypt set the string has no Encrypt=no, SERVER keeps h,1 as given, and the missing
    // user and password still give empty UID and PWD.
    EXPECT_EQ(db::odbcConnectionString(encrypted, ms18), "DRIVER={" + ms18 + "};SERVER=h,1;UID=;PWD=;");
}

}  // namespace
