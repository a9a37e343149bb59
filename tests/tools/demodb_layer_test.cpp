// The demo databases opened the way the program opens them, answering some of its own
// statements.

#include "db/connection.h"
#include "db/recordset.h"
#include "demobuilder.h"
#include "demodb.h"
#include "utiles.h"

#include <gtest/gtest.h>

namespace {

// Runs one statement forward-only and read-only and returns its rows; the matrix is read as
// at(column, row). An empty result gives an empty matrix, because GetRows is called only when a
// row is there.
DataMatrix rowsOf(Connection& cn, const QString& sql) {
    Recordset rs;
    rs.Open(sql, cn, adOpenForwardOnly, adLockReadOnly, adCmdText);
    DataMatrix m = rs.Eof() ? DataMatrix() : rs.GetRows();
    rs.Close();
    return m;
}

TEST(DemoDbThroughTheLayer, LoginProductsNotesAndDiscount) {
    DemoDb demo;
    Connection cn;
    cn.Open(demo.connectionString());

    // The login statement in the program's own form, with CRLF breaks; the password is compared in
    // its Cifra form, the form Clientes stores.
    const DataMatrix login = rowsOf(cn, QStringLiteral("SELECT clie,nomb FROM Clientes \r\nWHERE cuit='%1'\r\nAND pawd='%2'")
                                            .arg(QLatin1String(demologin::kCuit),
                                                 utiles().Cifra(QString::fromLatin1(demologin::kPassword))));
    ASSERT_EQ(login.rowCount(), 1);
    EXPECT_EQ(login.at(0, 0).toString(), demologin::kClie);

    // The catalogue filter in SQL Server syntax, with ISNULL, answered over the demo files; more
    // than nine tenths of DemoDb::kProducts must pass it.
    const DataMatrix count = rowsOf(cn,
        "SELECT COUNT(*)\r\nFROM Productos p\r\nLEFT JOIN MarcasProductos m ON p.pmar=m.pmar\r\n"
        "LEFT JOIN ProdMarca AS pm ON p.prod=pm.prod\r\nLEFT JOIN MarcasAutomoviles a ON a.amar=pm.amar\r\n"
        "LEFT JOIN Rubros AS r ON p.rubr=r.rubr\r\n Where ISNULL(p.prec,0)<>0 AND p.acti=1 AND ISNULL(p.list,0)=1\r\n");
    ASSERT_EQ(count.rowCount(), 1);
    EXPECT_GT(count.at(0, 0).toInt(), DemoDb::kProducts * 9 / 10);

    // TOP, Row_Number() Over and LIKE must all be understood. Column 8 (orde) of the first row
    // must be 1, every column 5 (the category) must begin with FILTROS DE, and every column 9 (the
    // brand code) must be eight characters long.
    const DataMatrix list = rowsOf(cn,
        "SELECT TOP 100\r\np.prod,p.codi,p.nomb,a.nomb amar,m.nomb pmar,\r\nr.nomb rnom,p.coem,p.prec,\r\n"
        "Row_Number() Over (Order By p.codi,a.nomb) AS orde,\r\nm.pmar prov,p.piva,p.nota\r\n"
        "FROM Productos p\r\nLEFT JOIN MarcasProductos m ON p.pmar=m.pmar\r\n"
        "LEFT JOIN ProdMarca AS pm ON p.prod=pm.prod\r\nLEFT JOIN MarcasAutomoviles a ON a.amar=pm.amar\r\n"
        "LEFT JOIN Rubros AS r ON p.rubr=r.rubr\r\n Where ISNULL(p.prec,0)<>0 AND p.acti=1 AND ISNULL(p.list,0)=1"
        " And r.nomb LIKE '%filtro%'\r\nORDER BY p.codi,a.nomb\r\n");
    ASSERT_GT(list.rowCount(), 0);
    EXPECT_EQ(list.at(8, 0).toInt(), 1);
    for (int r = 0; r < list.rowCount(); ++r) {
        EXPECT_TRUE(list.at(5, r).toString().startsWith(u"FILTROS DE")) << list.at(5, r).toString().toStdString();
        EXPECT_EQ(list.at(9, r).toString().size(), 8);
    }

    // GETDATE() cast to a date must fall between the text dates fein and fefi, so that today's
    // general note is found.
    const DataMatrix note = rowsOf(cn,
        "SELECT TOP 1 nota\r\nFROM VornEnca\r\nWHERE LTRIM(RTRIM(prov))=''\r\nAND baja=0\r\n"
        "AND CAST(GETDATE() AS DATE) BETWEEN fein AND fefi\r\nORDER BY orde DESC\r\n");
    ASSERT_EQ(note.rowCount(), 1);
    EXPECT_TRUE(note.at(0, 0).toString().startsWith(u"Horario de atención"));

    // dbo.sumadescu chains the discounts in boni: the demo customer's '10+5' gives 0.90 × 0.95 =
    // 0.855, and (1 − 0.855) × 100 = 14.5.
    const DataMatrix discount = rowsOf(cn, QStringLiteral("SELECT (1-dbo.sumadescu(boni))*100 boni,marg\r\n"
                                                          "FROM Clientes\r\nWHERE clie='%1'\r\n")
                                               .arg(QLatin1String(demologin::kClie)));
    ASSERT_EQ(discount.rowCount(), 1);
    EXPECT_NEAR(discount.at(0, 0).toDouble(), 14.5, 1e-9);
    EXPECT_NEAR(discount.at(1, 0).toDouble(), 30, 1e-9);
    cn.Close();
}

TEST(DemoDbThroughTheLayer, OrderRoadWritesIntoTheOrderDatabase) {
    DemoDb demo;
    Connection cn;
    cn.Open(demo.connectionString());
    // The writes share one transaction; the rows are read back only after CommitTrans, through
    // DemoDb's own access.
    cn.BeginTrans();
    Recordset rs;
    // The three-part name ZQW_VORN.dbo.PediEnca must reach the order database. With no column
    // list, the five values fill every column except the identity pedi.
    rs.Open("INSERT INTO ZQW_VORN.dbo.PediEnca VALUES ('20261212 10:00:00','    1001','fVorn','TEST',0)", cn);
    const DataMatrix id = rowsOf(cn, "SELECT @@IDENTITY");
    ASSERT_EQ(id.rowCount(), 1);
    const int pedi = id.at(0, 0).toInt();
    EXPECT_GT(pedi, 0);
    rs.Open(QStringLiteral("INSERT INTO ZQW_VORN.dbo.PediItem VALUES (%1,1,5,2,1234.5)").arg(pedi), cn);
    // Ten values for eleven columns, with idca left out; the last value, pedi, is 0.
    rs.Open("INSERT INTO ZQW_VORN.dbo.PediItemCar VALUES ('20261212 10:00:00','TEST','    1001',1,5,'X','Y',2,1234.5,0)", cn);
    rs.Open("INSERT INTO ZQW_VORN.dbo.VornLog VALUES ('30712345671','TEST','20261212 10:00:00')", cn);
    cn.CommitTrans();
    cn.Close();
    EXPECT_EQ(demo.value(QStringLiteral("SELECT clie FROM ZQW_VORN.PediEnca WHERE pedi=%1").arg(pedi)), demologin::kClie);
    EXPECT_EQ(demo.value(QStringLiteral("SELECT prec FROM ZQW_VORN.PediItem WHERE pedi=%1").arg(pedi)), "1234.5");
    // The row is stored as 'TEST' but matched as 'test', so the count of 1 requires maqu to
    // compare without regard to case.
    EXPECT_EQ(demo.value("SELECT COUNT(*) FROM ZQW_VORN.PediItemCar WHERE pedi=0 AND maqu='test'"), "1");
    // The demo log starts empty, so the one row written gives a count of 1.
    EXPECT_EQ(demo.value("SELECT COUNT(*) FROM ZQW_VORN.VornLog"), "1");
}

}  // namespace
