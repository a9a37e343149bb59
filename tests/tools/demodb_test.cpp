/*
 * Checks the demo databases that DemoBuilder writes and DemoDb hands out. Each test makes its own
 * DemoDb and reads it in SQLite's own dialect: query returns rows as string lists, value returns
 * one cell as text, and the order database is reached as the attached schema ZQW_VORN. Raw sqlite3
 * calls are used where blobs are read or a built folder is opened without DemoDb. The DemoBuilder
 * tests build into temporary folders and inspect the files left there, and writeDemoConfig is
 * checked against the exact INI lines it writes.
 */
#include "demobuilder.h"
#include "demodb.h"
#include "utiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QDate>

#include <sqlite3.h>

namespace {

// One table together with its columns in declaration order; the name may carry the ZQW_VORN
// prefix, which columnsOf splits off.
struct TableColumns {
    const char* table;  // as the statements name it
    QStringList columns;
};

// Column order matters where the program inserts without a column list.
const TableColumns kTables[]{
    {"Clientes", {"clie", "nomb", "cuit", "pawd", "boni", "marg", "mail"}},
    {"Productos", {"prod", "codi", "nomb", "pmar", "rubr", "coem", "prec", "piva", "nota", "acti", "list"}},
    {"MarcasProductos", {"pmar", "nomb"}},
    {"MarcasAutomoviles", {"amar", "nomb"}},
    {"ProdMarca", {"prod", "amar"}},
    {"Rubros", {"rubr", "nomb"}},
    {"Imagenes", {"prod", "imag"}},
    {"VornEnca", {"orde", "prov", "nota", "fein", "fefi", "baja"}},
    {"Parametros", {"nupa", "valo"}},
    {"DocuEnca", {"inte", "clie", "tipo"}},
    {"DocuItem", {"inte", "pedi", "orde", "prod", "cant"}},
    {"Interno", {"tabl", "tipo", "inte"}},
    {"InternoK", {"tabl", "clav", "tipo", "inte"}},
    {"ZQW_VORN.PediEnca", {"pedi", "fech", "clie", "orig", "equi", "cerr"}},
    {"ZQW_VORN.PediItem", {"pedi", "orde", "prod", "cant", "prec"}},
    {"ZQW_VORN.PediItemCar", {"idca", "fsis", "maqu", "clie", "orde", "prod", "codi", "nomb", "cant", "prec", "pedi"}},
    {"ZQW_VORN.VornLog", {"usua", "equi", "fsis"}},
};

QStringList columnsOf(const DemoDb& db, const QString& table) {
    const int dot = table.indexOf(u'.');
    const QString sql = dot < 0 ? QStringLiteral("PRAGMA table_info(%1)").arg(table)
                                : QStringLiteral("PRAGMA %1.table_info(%2)").arg(table.left(dot), table.mid(dot + 1));
    QStringList names;
    for (const QStringList& row : db.query(sql)) names << row.at(1);
    return names;
}

// The whole ordered list is compared, so an extra, missing or reordered column fails and the
// message names the table.
TEST(DemoDb, HoldsEveryTableAndColumnInStatementOrder) {
    DemoDb db;
    ASSERT_TRUE(db.isValid());
    for (const TableColumns& t : kTables)
        EXPECT_EQ(columnsOf(db, QString::fromLatin1(t.table)), t.columns) << t.table;
}

TEST(DemoDb, IdentityColumnsAreRowidAliases) {
    DemoDb db;
    // pk = 1 on an INTEGER column: the rowid, so the last inserted rowid is the identity.
    for (const char* table : {"PediEnca", "PediItemCar"}) {
        // In table_info rows, field 2 is the declared type and field 5 is the primary-key
        // position; the key is expected to be the first column.
        const QList<QStringList> cols = db.query(QStringLiteral("PRAGMA ZQW_VORN.table_info(%1)").arg(QLatin1String(table)));
        ASSERT_FALSE(cols.isEmpty());
        EXPECT_EQ(cols.first().at(2), "INTEGER") << table;
        EXPECT_EQ(cols.first().at(5), "1") << table;
    }
    // An insert without pedi must take the number from the sequence: MAX(pedi) must equal the seq
    // in sqlite_sequence, a table SQLite keeps only for AUTOINCREMENT keys.
    db.exec("INSERT INTO ZQW_VORN.PediEnca (fech, clie, orig, equi, cerr) "
            "VALUES ('20261201 10:00:00', '    1001', 'fVorn', 'TEST', 0)");
    EXPECT_EQ(db.value("SELECT MAX(pedi) FROM ZQW_VORN.PediEnca"),
              db.value("SELECT seq FROM ZQW_VORN.sqlite_sequence WHERE name='PediEnca'"));
}

// Every listed date column must hold only text in the form yyyyMMdd hh:mm:ss. The GLOB checks each
// position in turn, so 20261212 10:00:00 passes while 2026-12-12 fails.
TEST(DemoDb, DatesAreStoredAsTextInLiteralForm) {
    DemoDb db;
    const struct { const char* table; const char* column; } dates[]{
        {"VornEnca", "fein"}, {"VornEnca", "fefi"}, {"ZQW_VORN.PediEnca", "fech"},
        {"ZQW_VORN.PediItemCar", "fsis"}, {"ZQW_VORN.VornLog", "fsis"}};
    for (const auto& d : dates) {
        const QString where = QStringLiteral(" FROM %1").arg(QLatin1String(d.table));
        // typeof also counts values stored as numbers or NULL, since neither reads as 'text'.
        EXPECT_EQ(db.value("SELECT COUNT(*)" + where + " WHERE typeof(" + d.column + ")<>'text'"), "0") << d.table;
        EXPECT_EQ(db.value("SELECT COUNT(*)" + where + " WHERE " + d.column + " NOT GLOB "
                           "'[12][0-9][0-9][0-9][01][0-9][0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]'"), "0")
            << d.table;
    }
    // A date-only value stays text too.
    db.exec("INSERT INTO ZQW_VORN.VornLog VALUES ('x', 'TEST', '20240115')");
    // A column with numeric affinity would turn '20240115' into an integer, so the type read back
    // shows the declared affinity keeps it as text.
    EXPECT_EQ(db.value("SELECT typeof(fsis) FROM ZQW_VORN.VornLog WHERE usua='x'"), "text");
}

TEST(DemoDb, DemoCustomerCanLogIn) {
    DemoDb db;
    // The login compares the CUIT and the stored form of the password.
    const QList<QStringList> rows = db.query(
        QStringLiteral("SELECT clie, nomb, boni, marg, mail FROM Clientes WHERE cuit='%1' AND pawd='%2'")
            .arg(QLatin1String(demologin::kCuit), utiles().Cifra(QString::fromLatin1(demologin::kPassword))));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0][0], demologin::kClie);
    EXPECT_EQ(rows[0][1], demologin::kName);
    // boni is stored as text listing chained discounts, here 10+5, rather than as one number.
    EXPECT_EQ(rows[0][2], "10+5");
    EXPECT_EQ(rows[0][3], "30");
    EXPECT_TRUE(rows[0][4].contains(u'@'));
    // The Cifra form of any other password must match no row.
    EXPECT_TRUE(db.query(QStringLiteral("SELECT clie FROM Clientes WHERE cuit='%1' AND pawd='%2'")
                             .arg(QLatin1String(demologin::kCuit), utiles().Cifra(QStringLiteral("otra"))))
                    .isEmpty());
}

// Codes are eight-character text with the value at the right, as in '    1001'. Trimming and
// right-justifying to eight must give back the same string, which rules out left-aligned or
// shorter codes.
TEST(DemoDb, CodesAreEightCharactersRightAligned) {
    DemoDb db;
    for (const char* sql : {"SELECT clie FROM Clientes", "SELECT pmar FROM MarcasProductos", "SELECT prov FROM VornEnca",
                            "SELECT DISTINCT pmar FROM Productos", "SELECT clie FROM DocuEnca",
                            "SELECT clie FROM ZQW_VORN.PediEnca"}) {
        for (const QStringList& row : db.query(QString::fromLatin1(sql))) {
            ASSERT_EQ(row[0].size(), 8) << sql << " '" << row[0].toStdString() << "'";
            EXPECT_EQ(row[0].trimmed().rightJustified(8, u' '), row[0]) << sql;
        }
    }
}

TEST(DemoDb, CatalogueHasListedProductsWithPictures) {
    DemoDb db;
    // The catalogue has DemoDb::kProducts rows in all. A product is listed when it has a price, is
    // active and is marked as listed; the listed count must exceed nine tenths of the total
    // without reaching it.
    EXPECT_EQ(db.value("SELECT COUNT(*) FROM Productos").toInt(), DemoDb::kProducts);
    const int listed = db.value("SELECT COUNT(*) FROM Productos p WHERE IFNULL(p.prec,0)<>0 AND p.acti=1 "
                                "AND IFNULL(p.list,0)=1").toInt();
    EXPECT_GT(listed, DemoDb::kProducts * 9 / 10);
    EXPECT_LT(listed, DemoDb::kProducts);  // some are inactive, unlisted or without price
    EXPECT_GT(db.value("SELECT COUNT(*) FROM Imagenes").toInt(), DemoDb::kProducts / 2);
    // Products with several car makes, and products with none.
    EXPECT_GT(db.value("SELECT COUNT(*) FROM (SELECT prod FROM ProdMarca GROUP BY prod HAVING COUNT(*)>1)").toInt(), 0);
    EXPECT_GT(db.value("SELECT COUNT(*) FROM Productos WHERE prod NOT IN (SELECT prod FROM ProdMarca)").toInt(), 0);
    // Both VAT rates, and every product points at an existing brand and category.
    EXPECT_EQ(db.value("SELECT COUNT(DISTINCT piva) FROM Productos"), "2");
    // The LEFT JOINs leave m.nomb or r.nomb NULL when a brand or category is missing, so a count
    // of 0 means none is missing.
    EXPECT_EQ(db.value("SELECT COUNT(*) FROM Productos p LEFT JOIN MarcasProductos m ON p.pmar=m.pmar "
                       "LEFT JOIN Rubros r ON p.rubr=r.rubr WHERE m.nomb IS NULL OR r.nomb IS NULL"), "0");
    // No product code appears twice.
    EXPECT_EQ(db.value("SELECT COUNT(*) FROM (SELECT codi FROM Productos GROUP BY codi HAVING COUNT(*)>1)"), "0");
}

// The blobs are read with raw sqlite3 because query gives text. The first five pictures by prod
// must each decode as JPEG and be 240 pixels wide.
TEST(DemoDb, PicturesAreJpegImages) {
    DemoDb db;
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(db.mainPath()).constData(), &raw, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(raw, "SELECT imag FROM Imagenes ORDER BY prod LIMIT 5", -1, &stmt, nullptr), SQLITE_OK);
    int seen = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const QByteArray bytes(static_cast<const char*>(sqlite3_column_blob(stmt, 0)), sqlite3_column_bytes(stmt, 0));
        const QImage img = QImage::fromData(bytes, "JPEG");
        EXPECT_FALSE(img.isNull());
        EXPECT_EQ(img.width(), 240);
        ++seen;
    }
    sqlite3_finalize(stmt);
    sqlite3_close(raw);
    // Counting the rows confirms that five pictures were there, not fewer.
    EXPECT_EQ(seen, 5);
}

TEST(DemoDb, NotesAndMailSettings) {
    DemoDb db;
    // Today is written in the stored date form at midnight, such as 20240115 00:00:00. This form
    // sorts like the date itself, so BETWEEN on text compares it correctly with fein and fefi.
    const QString today = QDate::currentDate().toString(u"yyyyMMdd") + QStringLiteral(" 00:00:00");
    // The general note in force: blank supplier, active, valid today, highest orde.
    const QString general = db.value(QStringLiteral("SELECT nota FROM VornEnca WHERE LTRIM(RTRIM(prov))='' AND baja=0 "
                                                    "AND '%1' BETWEEN fein AND fefi ORDER BY orde DESC LIMIT 1").arg(today));
    EXPECT_TRUE(general.startsWith(u"Horario de atención")) << general.toStdString();
    // Besides the general note, seven supplier notes must be active and in force today.
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM VornEnca WHERE LTRIM(RTRIM(prov))<>'' AND baja=0 "
                                      "AND '%1' BETWEEN fein AND fefi").arg(today)).toInt(), 7);
    // Parameters 60 to 64 hold the mail settings; 63 is kept in its Cifra form, not as plain text.
    EXPECT_EQ(db.query("SELECT nupa, valo FROM Parametros WHERE nupa BETWEEN 60 AND 64 ORDER BY nupa"),
              (QList<QStringList>{{"60", "pedidos@distribuidora.example"},
                                  {"61", "127.0.0.1"},
                                  {"62", "pedidos"},
                                  {"63", utiles().Cifra("demo-smtp")},
                                  {"64", "ventas@distribuidora.example"}}));
}

TEST(DemoDb, OrderHistoryShowsEveryState) {
    DemoDb db;
    // The order list of the demo customer, as the history tab computes it.
    const QString clie = QStringLiteral("'%1'").arg(QLatin1String(demologin::kClie));
    // Order lines add their quantity to both cant and canp. Delivery lines add 0 to cant and
    // subtract from canp, while type 3 adds back. For example, 5 ordered and 5 delivered sum to 0,
    // which reads COMPLETO unless cerr is 1. A negative sum is shown as 0.
    const QList<QStringList> rows = db.query(
        "SELECT pedi, MAX(fech) fech,"
        "(CASE WHEN MAX(cerr)=1 THEN 'CERRADO' WHEN SUM(canp)<=0 THEN 'COMPLETO' ELSE 'PENDIENTE' END) esta,"
        " SUM(cant) cant,(CASE WHEN SUM(canp)<0 THEN 0 ELSE SUM(canp) END) canp FROM("
        "  SELECT i.pedi,i.prod,i.cant,i.cant canp,e.cerr,e.fech FROM ZQW_VORN.PediItem i"
        "  LEFT JOIN ZQW_VORN.PediEnca e ON e.pedi=i.pedi WHERE e.clie=" + clie + " AND i.pedi<>0"
        "  UNION ALL"
        "  SELECT i.pedi,i.prod,0 cant,(CASE WHEN e.tipo=3 THEN i.cant ELSE -i.cant END) canp,0 cerr,'19800101' fech"
        "  FROM DocuItem i LEFT JOIN DocuEnca e ON e.inte=i.inte WHERE e.clie=" + clie + " AND i.pedi<>0"
        ") tmp GROUP BY pedi ORDER BY pedi DESC");
    // The customer's eight orders and one whose header is gone, named only by a delivery.
    ASSERT_EQ(rows.size(), 9);
    QStringList states;
    int withoutHeader = 0;
    for (const QStringList& r : rows) {
        states << r[2];
        EXPECT_GE(r[4].toDouble(), 0);
        // Only delivery rows carry 19800101, so MAX(fech) equal to it marks the order whose header
        // is gone; that order has no ordered quantity.
        if (r[1] == "19800101") {
            ++withoutHeader;
            EXPECT_EQ(r[3].toDouble(), 0);
            EXPECT_EQ(db.value("SELECT COUNT(*) FROM ZQW_VORN.PediEnca WHERE pedi=" + r[0]), "0");
            // Its number lies below the last value the PediEnca sequence has handed out.
            EXPECT_LT(r[0].toInt(), db.value("SELECT seq FROM ZQW_VORN.sqlite_sequence WHERE name='PediEnca'").toInt());
        } else {
            EXPECT_GT(r[3].toDouble(), 0);
        }
    }
    EXPECT_EQ(withoutHeader, 1);
    EXPECT_TRUE(states.contains("CERRADO"));
    EXPECT_TRUE(states.contains("COMPLETO"));
    EXPECT_TRUE(states.contains("PENDIENTE"));
    // A return, a delivery beyond an order line, a line delivered in part and an order with a
    // gap in its line numbers.
    EXPECT_EQ(db.value("SELECT COUNT(*) FROM DocuEnca WHERE tipo=3 AND clie=" + clie), "1");
    // Sums deliveries for each order line, matched on pedi, orde and prod, and leaves out returns
    // (tipo 3). Comparing deli with cant then finds lines delivered beyond their quantity and
    // lines delivered only in part.
    const QString lineTotals =
        "SELECT p.pedi, p.orde, p.cant, SUM(d.cant) deli FROM ZQW_VORN.PediItem p JOIN ZQW_VORN.PediEnca e ON e.pedi=p.pedi "
        "JOIN DocuItem d ON d.pedi=p.pedi AND d.orde=p.orde AND d.prod=p.prod JOIN DocuEnca h ON h.inte=d.inte "
        "WHERE h.tipo<>3 AND e.clie=" + clie + " GROUP BY p.pedi, p.orde, p.cant";
    EXPECT_GT(db.value("SELECT COUNT(*) FROM (" + lineTotals + ") t WHERE t.deli>t.cant").toInt(), 0);
    EXPECT_GT(db.value("SELECT COUNT(*) FROM (" + lineTotals + ") t WHERE t.deli<t.cant").toInt(), 0);
    EXPECT_GT(db.value("SELECT COUNT(*) FROM (SELECT p.pedi FROM ZQW_VORN.PediItem p JOIN ZQW_VORN.PediEnca e "
                       "ON e.pedi=p.pedi WHERE e.clie=" + clie + " GROUP BY p.pedi HAVING MAX(p.orde)>COUNT(*))")
                  .toInt(),
              0);
    // Ordered cart lines carry their order number; no open cart is left behind.
    EXPECT_EQ(db.value("SELECT COUNT(*) FROM ZQW_VORN.PediItemCar WHERE pedi=0"), "0");
    // Cart lines and order lines must be equal in number.
    EXPECT_EQ(db.value("SELECT COUNT(*) FROM ZQW_VORN.PediItemCar"), db.value("SELECT COUNT(*) FROM ZQW_VORN.PediItem"));
}

// Only Data Source depends on the copy: it is sqlite: followed by the copy's folder and ,0. The
// rest of the string is fixed.
TEST(DemoDb, ConnectionStringIsTheProgramsForm) {
    DemoDb db;
    EXPECT_EQ(db.connectionString(),
              "Provider=SQLOLEDB.1;Password=;User ID=vorn;Data Source=sqlite:" + db.folder() +
                  ",0;Extended Properties=\"Database=ZQW\";Network Library=DBMSSOCN;Use Procedure for Prepare=1;"
                  "Auto Translate=True;Packet Size=4096;Workstation ID=TEST;Use Encryption for Data=False;"
                  "Tag with column collation when possible=False");
}

// Each copy lives in its own folder, so deleting every customer in one leaves the other's five
// untouched.
TEST(DemoDb, EachDemoDbIsItsOwnCopy) {
    DemoDb a;
    DemoDb b;
    EXPECT_NE(a.folder(), b.folder());
    a.exec("DELETE FROM Clientes");
    EXPECT_EQ(a.value("SELECT COUNT(*) FROM Clientes"), "0");
    EXPECT_EQ(b.value("SELECT COUNT(*) FROM Clientes"), "5");
}

// Two builds with the same options must give byte-identical files, so the output depends on the
// options alone.
TEST(DemoBuilder, SameOptionsGiveTheSameFiles) {
    QTemporaryDir one, two;
    DemoOptions options;
    options.products = 60;
    ASSERT_TRUE(DemoBuilder(options).build(one.path()));
    ASSERT_TRUE(DemoBuilder(options).build(two.path()));
    for (const char* name : {DemoBuilder::kMainFile, DemoBuilder::kVornFile}) {
        QFile a(one.filePath(QLatin1String(name))), b(two.filePath(QLatin1String(name)));
        ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        EXPECT_TRUE(a.readAll() == b.readAll()) << name;
    }
}

// Rebuilding the same folder with 20 products must replace the 40 already there, not add to them.
// The count is read by opening ZQW.db directly with sqlite3.
TEST(DemoBuilder, RebuildReplacesTheFiles) {
    QTemporaryDir dir;
    DemoOptions options;
    options.products = 40;
    ASSERT_TRUE(DemoBuilder(options).build(dir.path()));
    options.products = 20;
    DemoBuilder builder(options);
    ASSERT_TRUE(builder.build(dir.path())) << builder.errorString().toStdString();
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(dir.filePath("ZQW.db")).constData(), &raw, SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(raw, "SELECT COUNT(*) FROM Productos", -1, &stmt, nullptr);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(stmt, 0), 20);
    sqlite3_finalize(stmt);
    sqlite3_close(raw);
}

// Every connection of the program wants WAL mode, and switching to it needs the file to
// itself: the maker leaves both files in WAL mode already (the file format's read and write
// versions, bytes 18 and 19 of the header, are 2), with no log or journal left beside them.
TEST(DemoBuilder, LeavesBothDatabasesInWalMode) {
    QTemporaryDir dir;
    DemoOptions options;
    options.products = 20;
    ASSERT_TRUE(DemoBuilder(options).build(dir.path()));
    for (const char* name : {DemoBuilder::kMainFile, DemoBuilder::kVornFile}) {
        QFile f(dir.filePath(QLatin1String(name)));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name;
        // A value of 1 in either byte would mean the legacy rollback journal.
        EXPECT_EQ(f.read(20).mid(18), QByteArray("\x02\x02")) << name;
    }
    // The names are listed in order, so the folder must hold exactly the two files and nothing
    // else.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files, QDir::Name),
              QStringList({QLatin1String(DemoBuilder::kMainFile), QLatin1String(DemoBuilder::kVornFile)}));
}

// /proc accepts no new folders, so the build must fail and leave a message in errorString.
TEST(DemoBuilder, UnwritableFolderFails) {
    DemoBuilder builder;
    EXPECT_FALSE(builder.build("/proc/no-such-folder"));
    EXPECT_FALSE(builder.errorString().isEmpty());
}

// writeDemoConfig must write the sections [SQLR], [SQLR2] and [SQLL]. Each points at sqlite: plus
// the demo folder, with database ZQW, user vorn, port 0 and the Cifra form of an empty password.
TEST(DemoConfig, PointsAtTheFolder) {
    QTemporaryDir dir;
    const QString ini = dir.filePath("P-ZQ-WEM.ini");
    QString error;
    ASSERT_TRUE(writeDemoConfig(ini, dir.filePath("demo"), &error)) << error.toStdString();
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
    // Empty lines are dropped when splitting, so blank lines between sections do not affect the
    // comparison.
    const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    QStringList expected;
    for (const QString section : {"[SQLR]", "[SQLR2]", "[SQLL]"})
        expected << section << "SERVER: sqlite:" + dir.filePath("demo") << "BD: ZQW" << "USR: vorn"
                 << "PWD: " + utiles().Cifra(QString()) << "PORT: 0";
    EXPECT_EQ(lines, expected);
}

}  // namespace
