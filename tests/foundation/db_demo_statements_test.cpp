// Every statement text the windows and builders send, run through kepData on the demo
// database, compared with the answer the server gives (written here in SQLite's own dialect
// and run straight through sqlite3) or with the known demo data.
#include "db/sqlitefunctions.h"
#include "db/stream.h"
#include "demodb.h"
#include "ejecutasql.h"
#include "globals.h"
#include "kepdata.h"
#include "pedidos.h"
#include "scriptedui.h"
#include "sqlliterals.h"
#include "tempdir.h"
#include "utiles.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>

namespace {

// Shorthand for a null argument, passed for every parameter a call leaves unset.
const Variant N = Variant::null();

// Builds a statement the way the windows do, a line at a time through AgregaSQL, passing true only
// for the first line; the result is read back from the shared SQLcmd global that AgregaSQL fills.
QString lines(std::initializer_list<QString> ls) {
    bool first = true;
    for (const QString& l : ls) {
        AgregaSQL(l, first);
        first = false;
    }
    return SQLcmd;
}

// A value as the server's text of it (dates in the stored form, numbers with up to 15 digits).
QString text(const Variant& v) {
    // Nulls become empty text and booleans 1 or 0; every type not listed, integers and currency
    // included, goes through numberText of its double value, so an Int32 1 and a Currency 1 give
    // the same text.
    switch (v.type()) {
        case Variant::Type::Null:
            return QString();
        case Variant::Type::DateTime:
            return db::storedDateText(v.toDateTimeValue());
        case Variant::Type::Boolean:
            return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
        case Variant::Type::Text:
            return v.toString();
        default:
            return numberText(v.toDouble());
    }
}

// The demo customer's code, padded to eight characters and quoted, which the oracles below spell
// as '    1001'.
QString customer() { return SQLcodi(Variant(QStringLiteral("1001")), 8, QStringLiteral("@")); }

// The product search's filter for the given field conditions, as the search window joins them.
QString filter(std::initializer_list<QString> conditions) {
    QString w;
    // Starts with the search window's fixed condition; the first condition AgregaCond adds opens
    // with Where and later ones with And. The server's ISNULL here appears as IFNULL in kFixed, so
    // kepData has to run the server spelling on SQLite for the results to match.
    AgregaCond(w, QStringLiteral("ISNULL(p.prec,0)<>0 AND p.acti=1 AND ISNULL(p.list,0)=1"), QStringLiteral("Where"),
               QStringLiteral("And"));
    for (const QString& c : conditions) AgregaCond(w, c, QStringLiteral("Where"), QStringLiteral("And"));
    return w;
}

// The same joins in SQLite text, shared by the oracles of the count, list and price-list cases.
const QString kJoins = QStringLiteral(
    " FROM Productos p LEFT JOIN MarcasProductos m ON p.pmar=m.pmar LEFT JOIN ProdMarca AS pm ON p.prod=pm.prod"
    " LEFT JOIN MarcasAutomoviles a ON a.amar=pm.amar LEFT JOIN Rubros AS r ON p.rubr=r.rubr");
const QString kFixed = QStringLiteral(" WHERE IFNULL(p.prec,0)<>0 AND p.acti=1 AND IFNULL(p.list,0)=1");

// Uses the same joins and filter as listQuery, so the count covers every row the list pages
// through before TOP cuts it.
QString countQuery(const QString& filt) {
    return lines({"SELECT COUNT(*)", "FROM Productos p", "LEFT JOIN MarcasProductos m ON p.pmar=m.pmar",
                  "LEFT JOIN ProdMarca AS pm ON p.prod=pm.prod", "LEFT JOIN MarcasAutomoviles a ON a.amar=pm.amar",
                  "LEFT JOIN Rubros AS r ON p.rubr=r.rubr", filt});
}

// TOP and the Row_Number column are server syntax; the oracle gets the same rows with LIMIT, and
// the orde column numbers them 1, 2, 3 in p.codi, a.nomb order.
QString listQuery(const QString& top, const QString& filt) {
    return lines({"SELECT TOP " + top, "p.prod,p.codi,p.nomb,a.nomb amar,m.nomb pmar,", "r.nomb rnom,p.coem,p.prec,",
                  "Row_Number() Over (Order By p.codi,a.nomb) AS orde,", "m.pmar prov,p.piva,p.nota",
                  "FROM Productos p", "LEFT JOIN MarcasProductos m ON p.pmar=m.pmar",
                  "LEFT JOIN ProdMarca AS pm ON p.prod=pm.prod", "LEFT JOIN MarcasAutomoviles a ON a.amar=pm.amar",
                  "LEFT JOIN Rubros AS r ON p.rubr=r.rubr", filt, "ORDER BY p.codi,a.nomb"});
}

// Column aliases are left out because only the values are compared, not the column names.
QString listOracle(const QString& where, const QString& limit) {
    return "SELECT p.prod,p.codi,p.nomb,a.nomb,m.nomb,r.nomb,p.coem,p.prec,"
           "Row_Number() Over (Order By p.codi,a.nomb),m.pmar,p.piva,p.nota" +
           kJoins + where + " ORDER BY p.codi,a.nomb LIMIT " + limit;
}

// Sums per order: order lines add their quantity to canp and document lines subtract theirs,
// except type 3 documents, which add. Document rows give cerr 0 and date 19800101, so MAX picks
// the header's values. For 5 ordered and 5 on a non-type-3 document, canp is 0 and the state
// COMPLETO; with 7 on the document canp is -2, shown as 0 and still COMPLETO.
QString orderListQuery() {
    const QString c = customer();
    return lines({"SELECT pedi,MAX(fech) fech,",
                  "(CASE WHEN MAX(cerr)=1 THEN 'CERRADO' WHEN SUM(canp)<=0 THEN 'COMPLETO' ELSE 'PENDIENTE' END) esta,",
                  " SUM(cant) cant,(CASE WHEN SUM(canp)<0  THEN 0 ELSE SUM(canp) END) canp ", "FROM(",
                  "  SELECT i.pedi,i.prod,i.cant,i.cant canp,e.cerr,e.fech ", "  FROM ZQW_VORN.dbo.PediItem i",
                  "  LEFT JOIN ZQW_VORN.dbo.PediEnca e ON e.pedi=i.pedi", "  WHERE e.clie=" + c, "  AND i.pedi<>0",
                  "  UNION ALL",
                  "  SELECT i.pedi,i.prod,0 cant,(CASE WHEN e.tipo=3 THEN i.cant ELSE -i.cant END) canp,0 cerr,'19800101' fech ",
                  "  FROM DocuItem i", "  LEFT JOIN DocuEnca e ON e.inte=i.inte", "  WHERE e.clie=" + c,
                  "  AND i.pedi<>0", ") tmp", "GROUP BY pedi", "ORDER BY pedi DESC"});
}

// Same union as orderListQuery but per line number and product, for one order; lines with prod 0
// or below are left out, and the pedi filter sits outside the union so both halves are summed
// together. The server's ZQW_VORN.dbo.X names appear in the oracles as ZQW_VORN.X, the form the
// demo database answers to.
QString orderLinesQuery(int pedi) {
    const QString c = customer();
    return lines({"SELECT orde,tmp.prod,p.codi,p.nomb,SUM(cant) cant, SUM(canp) canp", "FROM(",
                  "  SELECT i.pedi,i.orde,i.prod,i.cant,i.cant canp ", "  FROM ZQW_VORN.dbo.PediItem i",
                  "  LEFT JOIN ZQW_VORN.dbo.PediEnca e ON e.pedi=i.pedi", "  WHERE e.clie=" + c, "  AND i.prod>0",
                  "  AND i.pedi<>0", "  UNION ALL",
                  "  SELECT i.pedi,i.orde,i.prod,0 cant,(CASE WHEN e.tipo=3 THEN i.cant ELSE -i.cant END) canp ",
                  "  FROM DocuItem i", "  LEFT JOIN DocuEnca e ON e.inte=i.inte", "  WHERE e.clie=" + c,
                  "  AND i.prod>0", "  AND i.pedi<>0", ") tmp", "LEFT JOIN Productos p ON p.prod=tmp.prod",
                  "WHERE pedi=" + SQLnum(Variant(pedi)), "GROUP BY orde,tmp.prod,p.codi,p.nomb", "ORDER BY orde"});
}

// The GROUP BY over the outer select folds the duplicate rows the ProdMarca join gives a product
// that fits several car makes, as long as amar is the constant empty text; with porAuto each make
// stays its own row and leads the order.
QString priceListQuery(bool porAuto, const QString& filt) {
    AgregaSQL(QStringLiteral("SELECT prod,codi,nomb,prec,pmar,amar FROM ("), true);
    AgregaSQL(QStringLiteral("SELECT p.prod,p.codi,REPLACE(REPLACE(p.nomb,',',' '),';',' ') nomb,p.prec,ISNULL(m.nomb,'') pmar,"), false);
    AgregaSQL(porAuto ? QStringLiteral("ISNULL(a.nomb,'') amar") : QStringLiteral("'' amar"), false);
    for (const char* l : {"FROM Productos p", "LEFT JOIN MarcasProductos m ON p.pmar=m.pmar",
                          "LEFT JOIN ProdMarca AS pm ON p.prod=pm.prod", "LEFT JOIN MarcasAutomoviles a ON a.amar=pm.amar",
                          "LEFT JOIN Rubros AS r ON p.rubr=r.rubr"})
        AgregaSQL(QString::fromLatin1(l), false);
    AgregaSQL(filt, false);
    AgregaSQL(QStringLiteral(") t"), false);
    AgregaSQL(QStringLiteral("GROUP BY prod,codi,nomb,prec,pmar,amar"), false);
    AgregaSQL(QStringLiteral("ORDER BY "), false);
    if (porAuto) AgregaSQL(QStringLiteral("amar,"), false);
    AgregaSQL(QStringLiteral("codi,prod"), false);
    return SQLcmd;
}

// provCondition must bring its own WHERE. TOP 1 with ORDER BY orde DESC returns the note in force
// with the highest orde; the oracle compares against today's date at midnight in the stored text
// form, which is how the server's CAST(GETDATE() AS DATE) is expected to compare.
QString noteQuery(const QString& provCondition) {
    return lines({"SELECT TOP 1 nota", "FROM VornEnca", provCondition, "AND baja=0",
                  "AND CAST(GETDATE() AS DATE) BETWEEN fein AND fefi", "ORDER BY orde DESC"});
}

// Each test gets its own working folder, a scripted user interface that records message boxes in
// boxes, and a demo database; SetUp points the program's globals at that database and TearDown
// clears them so no later test inherits the connection.
class DemoStatementsTest : public ::testing::Test {
protected:
    TempCwd cwd;
    ScriptedUi ui;
    DemoDb demo;

    void SetUp() override {
        ASSERT_TRUE(demo.isValid());
        CadenaConexion = demo.connectionString();
        ModoSQL = true;
        NombreEquipo = QStringLiteral("MOSTRADOR-3");
    }
    void TearDown() override {
        CadenaConexion.clear();
        ModoSQL = false;
    }

    // The rows a statement gives through kepData, as texts.
    QList<QStringList> rows(const QString& sql) {
        kepData k;
        RecordsetRef rs;
        QList<QStringList> out;
        // When OpenQ fails the list stays empty, which equals the answer of an oracle with no
        // rows. GetRows is indexed by field, then row.
        if (k.OpenQ(rs, sql, QString(), 1, false, 30)) {
            const DataMatrix m = rs->GetRows();
            for (int r = 0; r < m.rowCount(); ++r) {
                QStringList row;
                for (int f = 0; f < m.fieldCount(); ++f) row << text(m.at(f, r));
                out << row;
            }
        }
        k.CloseQ();
        return out;
    }
    Variant first(const QString& sql) {
        kepData k;
        RecordsetRef rs;
        // First field of the first row, or null when the statement does not open.
        const Variant v = k.OpenQ(rs, sql) ? rs->Fields(0).Value() : Variant::null();
        k.CloseQ();
        return v;
    }
    void run(const QString& sql) {
        kepData k;
        RecordsetRef rs;
        // A writing statement gives no recordset, so OpenQ is expected to return false, and the
        // connection must be closed afterwards.
        EXPECT_FALSE(k.OpenQ(rs, sql));
        EXPECT_EQ(k.cn1().State(), adStateClosed);
    }
};

TEST_F(DemoStatementsTest, ReadingStatementsAnswerAsTheServerWould) {
    // The server's current date in SQLite terms: today's date at midnight in the stored text form.
    const QString today = QStringLiteral("strftime('%Y%m%d 00:00:00','now','localtime')");
    struct Case {
        const char* name;
        QString sql;
        QString oracle;
    };
    // The stored password is compared in its encrypted form, so the right one is encrypted the
    // same way here.
    const QString pawd = SQLtxt(Variant(utiles().Cifra(QStringLiteral("demo"))));
    // Each oracle is either the same question in SQLite's dialect or a fixed answer from the demo
    // data; SELECT 1 WHERE 0 is how an empty answer is written, as for the wrong password, the
    // empty limit and product 0's picture.
    const Case cases[] = {
        {"login accepted",
         lines({"SELECT clie,nomb FROM Clientes ", "WHERE cuit=" + SQLtxt(Variant("30712345671")), "AND pawd=" + pawd}),
         "SELECT clie,nomb FROM Clientes WHERE clie='    1001'"},
        {"login with the wrong password",
         lines({"SELECT clie,nomb FROM Clientes ", "WHERE cuit=" + SQLtxt(Variant("30712345671")),
                "AND pawd=" + SQLtxt(Variant(utiles().Cifra(QStringLiteral("x"))))}),
         "SELECT 1 WHERE 0"},
        {"product count, no search text", countQuery(filter({})), "SELECT COUNT(*)" + kJoins + kFixed},
        {"product count, a name", countQuery(filter({"p.nomb LIKE " + SQLlike(Variant(" bujía "))})),
         "SELECT COUNT(*)" + kJoins + kFixed + " AND p.nomb LIKE '%bujía%'"},
        {"product list, first 100", listQuery("100", filter({})), listOracle(kFixed, "100")},
        {"product list, name in capitals",
         listQuery("100", filter({"p.nomb LIKE " + SQLlike(Variant("FILTRO DE"))})),
         listOracle(kFixed + " AND upper(p.nomb) LIKE '%FILTRO DE%'", "100")},
        {"product list, category", listQuery("50", filter({"r.nomb LIKE " + SQLlike(Variant("FILTRO"))})),
         listOracle(kFixed + " AND r.nomb LIKE '%FILTRO%'", "50")},
        {"product list, limit 0", listQuery(SQLnum(Variant("")), filter({})), "SELECT 1 WHERE 0"},
        {"picture", "SELECT imag FROM Imagenes WHERE prod=" + SQLnum(Variant(0)), "SELECT 1 WHERE 0"},
        {"general note", noteQuery("WHERE LTRIM(RTRIM(prov))=''"),
         "SELECT nota FROM VornEnca WHERE trim(prov)='' AND baja=0 AND " + today +
             " BETWEEN fein AND fefi ORDER BY orde DESC LIMIT 1"},
        {"supplier note", noteQuery("WHERE prov=" + SQLcodi(Variant("101"), 8, QStringLiteral("@"))),
         "SELECT nota FROM VornEnca WHERE orde=12"},
        {"supplier note out of date", noteQuery("WHERE prov=" + SQLcodi(Variant("106"), 8, QStringLiteral("@"))),
         "SELECT 1 WHERE 0"},
        {"customer discount and margin",
         lines({"SELECT (1-dbo.sumadescu(boni))*100 boni,marg", "FROM Clientes", "WHERE clie=" + customer()}),
         "SELECT 14.5, 30"},
        {"customer without discount",
         lines({"SELECT (1-dbo.sumadescu(boni))*100 boni,marg", "FROM Clientes",
                "WHERE clie=" + SQLcodi(Variant("1004"), 8, QStringLiteral("@"))}),
         "SELECT 0, 25"},
        {"cart", lines({"SELECT idca,orde,prod,codi,nomb,cant,prec", "FROM ZQW_VORN.dbo.PediItemCar",
                        "WHERE maqu=" + SQLtxt(Variant(NombreEquipo)), "AND clie=" + customer(), "AND pedi=0",
                        "ORDER BY orde"}),
         "SELECT idca,orde,prod,codi,nomb,cant,prec FROM ZQW_VORN.PediItemCar WHERE maqu='MOSTRADOR-3' AND "
         "clie='    1001' AND pedi=0 ORDER BY orde"},
        {"order recipient", "SELECT mail FROM Clientes WHERE clie=" + customer(),
         "SELECT 'compras@tallernorte.example'"},
        {"order list", orderListQuery(),
         "SELECT pedi,MAX(fech),(CASE WHEN MAX(cerr)=1 THEN 'CERRADO' WHEN SUM(canp)<=0 THEN 'COMPLETO' ELSE "
         "'PENDIENTE' END),SUM(cant),(CASE WHEN SUM(canp)<0 THEN 0 ELSE SUM(canp) END) FROM ("
         "SELECT i.pedi,i.prod,i.cant,i.cant canp,e.cerr,e.fech FROM ZQW_VORN.PediItem i LEFT JOIN ZQW_VORN.PediEnca e "
         "ON e.pedi=i.pedi WHERE e.clie='    1001' AND i.pedi<>0 UNION ALL SELECT i.pedi,i.prod,0,(CASE WHEN "
         "e.tipo=3 THEN i.cant ELSE -i.cant END),0,'19800101' FROM DocuItem i LEFT JOIN DocuEnca e ON e.inte=i.inte "
         "WHERE e.clie='    1001' AND i.pedi<>0) tmp GROUP BY pedi ORDER BY pedi DESC"},
        {"order lines", orderLinesQuery(1),
         "SELECT orde,tmp.prod,p.codi,p.nomb,SUM(cant),SUM(canp) FROM (SELECT i.pedi,i.orde,i.prod,i.cant,i.cant canp "
         "FROM ZQW_VORN.PediItem i LEFT JOIN ZQW_VORN.PediEnca e ON e.pedi=i.pedi WHERE e.clie='    1001' AND "
         "i.prod>0 AND i.pedi<>0 UNION ALL SELECT i.pedi,i.orde,i.prod,0,(CASE WHEN e.tipo=3 THEN i.cant ELSE "
         "-i.cant END) FROM DocuItem i LEFT JOIN DocuEnca e ON e.inte=i.inte WHERE e.clie='    1001' AND i.prod>0 "
         "AND i.pedi<>0) tmp LEFT JOIN Productos p ON p.prod=tmp.prod WHERE pedi=1 GROUP BY orde,tmp.prod,p.codi,"
         "p.nomb ORDER BY orde"},
        {"price list", priceListQuery(false, filter({"p.nomb LIKE '%filtro%'"})),
         "SELECT prod,codi,nomb,prec,pmar,amar FROM (SELECT p.prod,p.codi,REPLACE(REPLACE(p.nomb,',',' '),';',' ') "
         "nomb,p.prec,IFNULL(m.nomb,'') pmar,'' amar" + kJoins + kFixed +
             " AND p.nomb LIKE '%filtro%') t GROUP BY prod,codi,nomb,prec,pmar,amar ORDER BY codi,prod"},
        {"price list by car make", priceListQuery(true, filter({})),
         "SELECT prod,codi,nomb,prec,pmar,amar FROM (SELECT p.prod,p.codi,REPLACE(REPLACE(p.nomb,',',' '),';',' ') "
         "nomb,p.prec,IFNULL(m.nomb,'') pmar,IFNULL(a.nomb,'') amar" + kJoins + kFixed +
             ") t GROUP BY prod,codi,nomb,prec,pmar,amar ORDER BY amar,codi,prod"},
        {"mail setting", "SELECT valo FROM Parametros WHERE nupa=" + SQLnum(Variant(61)), "SELECT '127.0.0.1'"},
    };
    for (const Case& c : cases) {
        const QList<QStringList> got = rows(c.sql);
        const QList<QStringList> want = demo.query(c.oracle);
        EXPECT_EQ(got, want) << c.name << "\n" << c.sql.toStdString();
        EXPECT_TRUE(ui.boxes.isEmpty()) << c.name;
    }
}

TEST_F(DemoStatementsTest, SearchFollowsTheServersTextRules) {
    const auto count = [&](const QString& condition) { return first(countQuery(filter({condition}))).toInt(); };
    const int bujia = count("p.nomb LIKE " + SQLlike(Variant("bujía")));
    EXPECT_GT(bujia, 0);
    EXPECT_EQ(count("p.nomb LIKE " + SQLlike(Variant("BUJÍA"))), bujia);  // accented capitals too
    EXPECT_EQ(count("p.nomb LIKE " + SQLlike(Variant("bujia"))), 0);      // accents count
    // A longer pattern on the category must match fewer products than its prefix.
    EXPECT_GT(count("r.nomb LIKE " + SQLlike(Variant("FILTRO"))), count("r.nomb LIKE " + SQLlike(Variant("FILTROS DE AIRE"))));
    // A search text that holds " into" is just a search text (the list comes back).
    const QString list = listQuery("100", filter({"p.nomb LIKE " + SQLlike(Variant("kit into"))}));
    // Only opening is checked: a non-null recordset and no message box mean the text was not
    // refused.
    kepData k;
    RecordsetRef rs;
    k.OpenQ(rs, list);
    EXPECT_NE(rs, nullptr);
    EXPECT_TRUE(ui.boxes.isEmpty());
}

TEST_F(DemoStatementsTest, ListRowsCarryTheirTypes) {
    kepData k;
    RecordsetRef rs;
    ASSERT_TRUE(k.OpenQ(rs, listQuery("100", filter({}))));
    const DataMatrix m = rs->GetRows();
    EXPECT_EQ(m.rowCount(), 100);
    // Types must survive the trip: field 0 (prod) is Int32, fields 7 and 10 (prec, piva) Currency,
    // and field 8, the Row_Number, counts 1 to 100 down the page.
    EXPECT_EQ(m.at(0, 0).type(), Variant::Type::Int32);
    EXPECT_EQ(m.at(7, 0).type(), Variant::Type::Currency);
    EXPECT_EQ(m.at(8, 0), Variant(1));
    EXPECT_EQ(m.at(8, 99), Variant(100));
    EXPECT_EQ(m.at(10, 0).type(), Variant::Type::Currency);
    // TraeFilas takes the fields, table, order and condition. CONVERT style 103 gives dd/mm/yyyy,
    // so the oracle rebuilds it from the stored yyyymmdd text with substr, and + joins text the
    // way SQLite's || does.
    const Variant chooser = TraeFilas(
        QStringLiteral("pedi,'{'+CAST(pedi AS NVARCHAR)+ '} ' + CONVERT(NVARCHAR,fech,103) deta"),
        QStringLiteral("ZQW_VORN.dbo.PediEnca"), QStringLiteral("fech DESC, pedi"), "clie=" + customer());
    const DataMatrix& c = chooser.matrix();
    ASSERT_GT(c.rowCount(), 1);
    const QList<QStringList> want = demo.query(QStringLiteral(
        "SELECT pedi, '{'||pedi||'} '||substr(fech,7,2)||'/'||substr(fech,5,2)||'/'||substr(fech,1,4) "
        "FROM ZQW_VORN.PediEnca WHERE clie='    1001' ORDER BY fech DESC, pedi"));
    ASSERT_EQ(c.rowCount(), want.size());
    for (int r = 0; r < c.rowCount(); ++r) EXPECT_EQ(c.at(1, r).toString(), want[r][1]);
    const Variant brands = TraeFilas(QStringLiteral("nomb"), QStringLiteral("MarcasProductos"), QStringLiteral("nomb"),
                                     QStringLiteral("nomb<>''"));
    EXPECT_EQ(brands.matrix().rowCount(), demo.value(QStringLiteral("SELECT COUNT(*) FROM MarcasProductos WHERE nomb<>''")).toInt());
    // Parameters 60 and 64 give their stored addresses whether the second argument is null or
    // empty text.
    EXPECT_EQ(ValorParametro(Variant(60), N), Variant("pedidos@distribuidora.example"));
    EXPECT_EQ(ValorParametro(Variant(64), Variant("")), Variant("ventas@distribuidora.example"));
    Stream s;
    RecordsetRef pic;
    kepData k2;
    // The lowest product number that has a picture, so the query finds a row.
    const int prod = demo.value(QStringLiteral("SELECT MIN(prod) FROM Imagenes")).toInt();
    ASSERT_TRUE(k2.OpenQ(pic, "SELECT imag FROM Imagenes WHERE prod=" + SQLnum(Variant(prod))));
    // The stream is opened before writing and rewound to 0 so Read starts at the first byte.
    s.Open();
    s.Write(pic->Fields(QStringLiteral("imag")).Value().toBytes());
    s.setPosition(0);
    EXPECT_TRUE(s.Read(2) == QByteArray("\xFF\xD8"));  // JPEG bytes
}

TEST_F(DemoStatementsTest, LoginLogCartAndOrderStatementsWrite) {
    run(GrabaVornLog(Variant("30-71234567-1"), Variant(NombreEquipo), Variant(DateTime::now()), N));
    EXPECT_EQ(demo.value(QStringLiteral("SELECT COUNT(*) FROM ZQW_VORN.VornLog")), QStringLiteral("1"));
    // fsis is stored as 17 characters, the length of the yyyymmdd hh:mm:ss form the today
    // expression above writes.
    EXPECT_EQ(demo.value(QStringLiteral("SELECT length(fsis) FROM ZQW_VORN.VornLog")), QStringLiteral("17"));

    // Cart: add, find, change the quantity, remove, empty.
    const QString cartCount = QStringLiteral(
        "SELECT COUNT(*) FROM ZQW_VORN.PediItemCar WHERE maqu='MOSTRADOR-3' AND clie='    1001' AND pedi=0");
    const int before = demo.value(cartCount).toInt();
    // The apostrophe in the name is stored as a double quote, as the check below shows.
    Variant codi = "BO-1", nomb = "Bujía O'Higgins";
    run(GrabaPediItemCar(Variant(DateTime::now()), Variant(NombreEquipo), Variant("1001"), 30, 5, codi, nomb, 1,
                         Variant(Currency{125000}), 0, N));
    const int idca = demo.value(QStringLiteral("SELECT MAX(idca) FROM ZQW_VORN.PediItemCar")).toInt();
    EXPECT_EQ(demo.value(QStringLiteral("SELECT nomb FROM ZQW_VORN.PediItemCar WHERE idca=") + QString::number(idca)),
              QStringLiteral("Bujía O\"Higgins"));
    // ExistePediItemCar returns the condition that finds the cart row, used below after DELETE, or
    // null when no row matches.
    const Variant w = ExistePediItemCar(idca, N, N, N, N, N, N, N, N, N);
    ASSERT_FALSE(w.isNull());
    Variant c2 = N, n2 = N;
    // Passing that condition last turns the call into a change of the quantity, here to 3, for
    // just that row.
    run(GrabaPediItemCar(N, N, N, N, N, c2, n2, 3, N, N, w));
    EXPECT_EQ(demo.value(QStringLiteral("SELECT cant FROM ZQW_VORN.PediItemCar WHERE idca=") + QString::number(idca)),
              QStringLiteral("3"));
    run(QStringLiteral("DELETE FROM ZQW_VORN.dbo.PediItemCar ") + w.toString());
    EXPECT_TRUE(ExistePediItemCar(idca, N, N, N, N, N, N, N, N, N).isNull());
    EXPECT_EQ(demo.value(cartCount).toInt(), before);

    // Order: header, number, lines, cart lines marked, in one transaction.
    const int last = demo.value(QStringLiteral("SELECT MAX(pedi) FROM ZQW_VORN.PediEnca")).toInt();
    // Header, lines and cart marking share one kepData inside one transaction; UltimoId reads the
    // new header's number on that same connection, expected one above the previous maximum.
    kepData road;
    road.BeginT();
    RecordsetRef rs;
    road.OpenQ(rs, GrabaPediEnca(Variant(DateTime::now()), Variant("1001"), Variant("fVorn"), Variant(NombreEquipo), N, N));
    const int nro = UltimoId(road, rs);
    EXPECT_EQ(nro, last + 1);
    road.OpenQ(rs, GrabaPediItem(nro, 1, 5, 2, 12.5, N));
    // The open cart rows (pedi 0) for this machine and customer get the new order number, which is
    // why the cart count drops to 0 after the commit.
    const Variant cart = ExistePediItemCar(N, N, NombreEquipo, "1001", N, N, N, N, N, 0);
    if (!cart.isNull()) {
        Variant c3 = N, n3 = N;
        road.OpenQ(rs, GrabaPediItemCar(N, N, N, N, N, c3, n3, N, N, nro, cart));
    }
    road.ComitT();
    road.CloseQ();
    // The checks read through the demo database only after ComitT and CloseQ.
    EXPECT_EQ(demo.value("SELECT cerr FROM ZQW_VORN.PediEnca WHERE pedi=" + QString::number(nro)), QStringLiteral("0"));
    EXPECT_EQ(demo.value("SELECT COUNT(*) FROM ZQW_VORN.PediItem WHERE pedi=" + QString::number(nro)), QStringLiteral("1"));
    EXPECT_EQ(demo.value(cartCount).toInt(), 0);

    // Emptying the cart: a cart without rows gives no condition, so nothing is deleted.
    EXPECT_TRUE(ExistePediItemCar(N, N, NombreEquipo, "1001", N, N, N, N, N, 0).isNull());
    EXPECT_TRUE(ui.boxes.isEmpty());
}

// The statements are the numbering code's server texts, DELETE without FROM included; each must
// run on the demo database and leave the rows checked below.
TEST_F(DemoStatementsTest, NumberingStatements) {
    const QString t = QStringLiteral("7");
    const QString k = SQLtxt(Variant("clave"));
    run("INSERT INTO Interno VALUES (" + SQLnum(Variant(7)) + ",1,2)");
    run("INSERT INTO Interno VALUES (" + SQLnum(Variant(7)) + ",0,1)");
    EXPECT_EQ(rows("SELECT TOP 1 * FROM Interno WHERE tabl=" + t + " ORDER BY inte"),
              QList<QStringList>({{"7", "0", "1"}}));
    // No type 0 row may be at or above the type 1 row's number, so the expected answer is empty.
    EXPECT_EQ(rows("SELECT inte FROM interno WHERE tabl=" + t + " AND tipo=0 AND inte>=(SELECT inte FROM interno WHERE tabl=" +
                   t + " AND tipo=1)"),
              QList<QStringList>());
    run("DELETE Interno WHERE tipo=0 AND tabl=" + t + " AND inte=1");
    run("UPDATE Interno SET inte=3 WHERE tipo=1 AND tabl=" + t);
    // After the type 1 row moves to 3, type 0 rows below it are deleted, leaving 7, 1, 3 as the
    // first row.
    run("DELETE Interno WHERE tipo=0 AND tabl=" + t + " AND inte<3");
    EXPECT_EQ(rows("SELECT TOP 1 * FROM Interno WHERE tabl=" + t + " ORDER BY inte"), QList<QStringList>({{"7", "1", "3"}}));
    run("INSERT INTO InternoK VALUES (" + SQLnum(Variant(7)) + "," + k + ",1,2)");
    // The key is matched as CLAVE with a trailing space yet still updates the clave row, since the
    // rows expected below show inte 3: the comparison ignores case and trailing spaces.
    run("UPDATE InternoK SET inte=3 WHERE tipo=1 AND tabl=" + t + " AND clav=" + SQLtxt(Variant("CLAVE ")));
    run("INSERT INTO InternoK VALUES (" + SQLnum(Variant(7)) + "," + k + ",0,2)");
    // TOP 1 by inte now finds the type 0 row at 2 ahead of the type 1 row at 3.
    EXPECT_EQ(rows("SELECT TOP 1 * FROM InternoK WHERE tabl=" + t + " AND clav=" + k + " ORDER BY inte"),
              QList<QStringList>({{"7", "clave", "0", "2"}}));
    run("DELETE InternoK WHERE tipo=0 AND tabl=" + t + " AND clav=" + k + " AND inte=2");
    EXPECT_EQ(rows("SELECT TOP 1 * FROM InternoK WHERE tabl=" + t + " AND clav=" + k + " ORDER BY inte"),
              QList<QStringList>({{"7", "clave", "1", "3"}}));
}

}  // namespace
