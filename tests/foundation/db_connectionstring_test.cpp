#include "conexion.h"
#include "db/connectionstring.h"

#include <gtest/gtest.h>

namespace {

TEST(ConnectionStringTest, ReadsTheSqlServerLoginString) {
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
    EXPECT_EQ(s.packetSize, QStringLiteral("4096"));
    EXPECT_FALSE(s.workstation.isEmpty());
    EXPECT_FALSE(s.integrated);
    const QString odbc = db::odbcConnectionString(s);
    EXPECT_TRUE(odbc.startsWith(QStringLiteral("DRIVER={FreeTDS};SERVER=db1;PORT=1433;DATABASE=ventas;UID=u;PWD=p;WSID=")))
        << odbc.toStdString();
    EXPECT_TRUE(odbc.endsWith(QStringLiteral(";PacketSize=4096;")));
}

TEST(ConnectionStringTest, ReadsTheIntegratedLoginString) {
    const db::ConnectionSettings s =
        db::connectionSettings(ArmaConexionNT(QStringLiteral("db1"), QStringLiteral("ventas")));
    EXPECT_EQ(s.server, QStringLiteral("db1"));
    EXPECT_TRUE(s.port.isEmpty());
    EXPECT_EQ(s.database, QStringLiteral("ventas"));
    EXPECT_TRUE(s.integrated);
    const QString odbc = db::odbcConnectionString(s);
    EXPECT_TRUE(odbc.contains(QStringLiteral("Trusted_Connection=Yes;")));
    EXPECT_FALSE(odbc.contains(QStringLiteral("UID=")));
}

TEST(ConnectionStringTest, SqliteDataSourceNamesAFolder) {
    const db::ConnectionSettings s = db::connectionSettings(
        ArmaConexion(QStringLiteral("sqlite:/tmp/a,b"), QStringLiteral("ZQW"), QString(), QString(), QStringLiteral("u"))
            .toString());
    EXPECT_TRUE(s.sqlite);
    EXPECT_EQ(s.folder, QStringLiteral("/tmp/a,b"));  // the port follows the last comma
    EXPECT_EQ(s.database, QStringLiteral("ZQW"));
    EXPECT_TRUE(db::connectionSettings(ArmaConexionNT(QStringLiteral("sqlite:/x"), QStringLiteral("ZQW"))).sqlite);
}

TEST(ConnectionStringTest, QuotedValuesKeepTheirSemicolons) {
    const auto items = db::parseConnectionString(QStringLiteral("A=1; b = \"x;y\" ;C='it''s';noequals;D="));
    EXPECT_EQ(items.value(QStringLiteral("a")), QStringLiteral("1"));
    EXPECT_EQ(items.value(QStringLiteral("b")), QStringLiteral("x;y"));
    EXPECT_EQ(items.value(QStringLiteral("c")), QStringLiteral("it's"));
    EXPECT_TRUE(items.contains(QStringLiteral("d")));
    db::ConnectionSettings s;
    s.server = QStringLiteral("h");
    s.password = QStringLiteral("a;}b");
    EXPECT_TRUE(db::odbcConnectionString(s).contains(QStringLiteral("PWD={a;}}b};")));
}

}  // namespace
