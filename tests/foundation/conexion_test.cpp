/*
 * Tests that ArmaConexion and ArmaConexionNT build OLE DB connection strings: a head that depends
 * on the kind of login, then a common tail. The values go in as given, with blanks, semicolons and
 * quotes left unescaped. An empty port still leaves the comma after the server, as in "Data
 * Source=db1,;".
 */
#include "conexion.h"

#include <gtest/gtest.h>

#include "utiles.h"

namespace {

// This is the tail that every connection string ends with. Its Workstation ID is this machine's
// name in upper case, so the expected text matches whichever computer runs the test.
QString tail() {
    return "Use Procedure for Prepare=1;Auto Translate=True;Packet Size=4096;Workstation ID=" +
           utiles().NombrePC().toUpper() +
           ";Use Encryption for Data=False;Tag with column collation when possible=False";
}

}  // namespace

TEST(Conexion, SqlServerLogin) {
    struct Case {
        const char *servidor, *base, *clave, *puerto, *usuario, *head;
    } cases[] = {
        {"db1", "ventas", "", "1433", "u",
         "Provider=SQLOLEDB.1;Password=;User ID=u;Data Source=db1,1433;"
         "Extended Properties=\"Database=ventas\";Network Library=DBMSSOCN;"},
        {"db1", "ventas", "pw", "", "u",
         "Provider=SQLOLEDB.1;Password=pw;User ID=u;Data Source=db1,;"
         "Extended Properties=\"Database=ventas\";Network Library=DBMSSOCN;"},
        {" s ", "a;b", "p\"w", "1", "x y",
         "Provider=SQLOLEDB.1;Password=p\"w;User ID=x y;Data Source= s ,1;"
         "Extended Properties=\"Database=a;b\";Network Library=DBMSSOCN;"},
    };
    // Each result must be a text Variant that equals the case's head followed by tail().
    for (const auto& c : cases) {
        const Variant s = ArmaConexion(c.servidor, c.base, c.clave, c.puerto, c.usuario);
        EXPECT_TRUE(s.isText());
        EXPECT_EQ(s.toString(), c.head + tail());
    }
}

TEST(Conexion, IntegratedLogin) {
    EXPECT_EQ(ArmaConexionNT("db1", "ventas"),
              "Provider=SQLOLEDB.1;Extended Properties=\"Server=db1;Database=ventas;"
              "Trusted_Connection=yes\";" +
                  tail());
}
