#include "db/tsqltranslator.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

struct Case {
    const char* sql;
    const char* expected;
};

class TranslatorTest : public ::testing::TestWithParam<Case> {};

TEST_P(TranslatorTest, Translates) {
    const db::TSqlTranslator t(QStringLiteral("ZQW"), [](const QString& schema, const QString& table) {
        if (schema == u"ZQW_VORN" && table == u"PediEnca")
            return QStringList{"fech", "clie", "orig", "equi", "cerr"};
        return QStringList{};
    });
    EXPECT_EQ(t.translate(QString::fromUtf8(GetParam().sql)).toStdString(), GetParam().expected);
}

const Case kCases[] = {
    // Owner names and the attached order database.
    {"SELECT a FROM ZQW_VORN.dbo.PediItem i", "SELECT a FROM ZQW_VORN.PediItem i"},
    {"SELECT dbo.sumadescu(boni) FROM dbo.Clientes", "SELECT sumadescu(boni) FROM Clientes"},
    {"SELECT * FROM ZQW.dbo.Productos", "SELECT * FROM main.Productos"},
    {"SELECT [dbo].[Productos].[nomb] FROM [Productos]", "SELECT \"Productos\".\"nomb\" FROM \"Productos\""},
    // TOP n becomes LIMIT n at the end of the statement, before its trailing line end.
    {"SELECT TOP 100\r\np.prod\r\nFROM Productos p\r\nORDER BY p.codi\r\n",
     "SELECT p.prod\r\nFROM Productos p\r\nORDER BY p.codi LIMIT 100\r\n"},
    {"SELECT TOP 1 nota FROM VornEnca ORDER BY orde DESC;", "SELECT nota FROM VornEnca ORDER BY orde DESC LIMIT 1;"},
    {"SELECT x FROM (SELECT TOP 5 a x FROM t ORDER BY a) s", "SELECT x FROM (SELECT a x FROM t ORDER BY a LIMIT 5) s"},
    {"SELECT DISTINCT TOP (3) a FROM t", "SELECT DISTINCT a FROM t LIMIT 3"},
    // Functions.
    {"SELECT @@IDENTITY", "SELECT ZQW_IDENTITY()"},
    {"WHERE ISNULL(p.prec,0)<>0", "WHERE IFNULL(p.prec,0)<>0"},
    // Text expressions over a column compare and sort in the column's collation, as on the
    // server; a number fallback makes a number.
    {"SELECT ISNULL(a.nomb,'') amar FROM t ORDER BY ISNULL(a.nomb,'')",
     "SELECT IFNULL(a.nomb,'') COLLATE ZQW_CI_AS amar FROM t ORDER BY IFNULL(a.nomb,'') COLLATE ZQW_CI_AS"},
    {"WHERE ISNULL(x,-1)=1 AND COALESCE(a,b)=c", "WHERE IFNULL(x,-1)=1 AND COALESCE(a,b) COLLATE ZQW_CI_AS=c"},
    {"SELECT REPLACE(REPLACE(p.nomb,',',' '),';',' ') nomb, LTRIM(RTRIM(prov))",
     "SELECT REPLACE(REPLACE(p.nomb,',',' ') COLLATE ZQW_CI_AS,';',' ') COLLATE ZQW_CI_AS nomb, "
     "LTRIM(RTRIM(prov) COLLATE ZQW_CI_AS) COLLATE ZQW_CI_AS"},
    {"SELECT ISNULL(a,'')+ISNULL(b,'') x", "SELECT IFNULL(a,'') COLLATE ZQW_CI_AS||IFNULL(b,'') COLLATE ZQW_CI_AS x"},
    {"SELECT TOP 1 a+'x' FROM t ORDER BY a+'x'",
     "SELECT a||'x' COLLATE ZQW_CI_AS FROM t ORDER BY a||'x' COLLATE ZQW_CI_AS LIMIT 1"},
    {"AND CAST(GETDATE() AS DATE) BETWEEN fein AND fefi", "AND ZQW_DATE(GETDATE()) BETWEEN fein AND fefi"},
    {"SELECT CAST(x AS DATETIME)", "SELECT ZQW_DATETIME(x)"},
    {"SELECT CAST(a AS INT)", "SELECT CAST(a AS INT)"},
    {"SELECT CAST(pedi AS NVARCHAR(20))", "SELECT CAST(pedi AS TEXT) COLLATE ZQW_CI_AS"},
    // String "+", as the order chooser's list writes it.
    {"SELECT pedi,'{'+CAST(pedi AS NVARCHAR)+ '} ' + CONVERT(NVARCHAR,fech,103) deta from ZQW_VORN.dbo.PediEnca",
     "SELECT pedi,'{'||CAST(pedi AS TEXT) COLLATE ZQW_CI_AS|| '} ' || ZQW_CONVERT(fech,103) COLLATE ZQW_CI_AS deta "
     "from ZQW_VORN.PediEnca"},
    {"SELECT a+b, 'x'+c+d, e+f FROM t", "SELECT a+b, 'x' COLLATE ZQW_CI_AS||c||d, e+f FROM t"},
    {"SELECT (1-dbo.sumadescu(boni))*100 boni,marg", "SELECT (1-sumadescu(boni))*100 boni,marg"},
    {"SELECT +1, a + -1", "SELECT +1, a + -1"},
    // DELETE without FROM; INSERT without a column list on a table with an identity column.
    {"DELETE ZQW_VORN.dbo.PediItemCar  Where idca= 17", "DELETE FROM ZQW_VORN.PediItemCar  Where idca= 17"},
    {"DELETE FROM ZQW_VORN.dbo.PediItemCar  Where idca= 17", "DELETE FROM ZQW_VORN.PediItemCar  Where idca= 17"},
    {"INSERT INTO ZQW_VORN.dbo.PediEnca VALUES ('20240115 10:00:00','       1',' ',' ',0)",
     "INSERT INTO ZQW_VORN.PediEnca (\"fech\",\"clie\",\"orig\",\"equi\",\"cerr\") VALUES ('20240115 10:00:00','       1',' ',' ',0)"},
    {"INSERT INTO ZQW_VORN.dbo.VornLog VALUES ('1','PC','20240115 10:00:00')",
     "INSERT INTO ZQW_VORN.VornLog VALUES ('1','PC','20240115 10:00:00')"},
    {"INSERT ZQW_VORN.dbo.PediEnca (fech) VALUES (1)", "INSERT INTO ZQW_VORN.PediEnca (fech) VALUES (1)"},
    // String literals, quoted names and comments are never touched.
    {"SELECT 'dbo.x + TOP 5 ISNULL( @@IDENTITY' + \"dbo\".y -- dbo.z TOP 1\n",
     "SELECT 'dbo.x + TOP 5 ISNULL( @@IDENTITY' COLLATE ZQW_CI_AS || y -- dbo.z TOP 1\n"},
    {"WHERE p.nomb LIKE '%kit into%' AND x='O\"Hara'", "WHERE p.nomb LIKE '%kit into%' AND x='O\"Hara'"},
    {"SELECT N'año'", "SELECT 'año'"},
    {"WHERE a='it''s' + b", "WHERE a='it''s' COLLATE ZQW_CI_AS || b"},
};

INSTANTIATE_TEST_SUITE_P(Statements, TranslatorTest, ::testing::ValuesIn(kCases));

TEST(TranslatorNulTest, ANulInsideALiteralIsData) {
    // SQLite would stop reading the statement at the NUL; the text is written as its bytes.
    using namespace std::literals;
    const db::TSqlTranslator t;
    const auto nul = [](std::u16string_view s) { return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size())); };
    EXPECT_EQ(t.translate(nul(u"WHERE cuit='1\0x''y' AND n=N'\0ñ'"sv)),
              QStringLiteral("WHERE cuit=CAST(x'3100782779' AS TEXT) AND n=CAST(x'00c3b1' AS TEXT)"));
    // One outside a literal, or in one left open, stays for the session to refuse.
    EXPECT_EQ(t.translate(nul(u"SELECT 1\0 'a\0"sv)), nul(u"SELECT 1\0 'a\0"sv));
}

}  // namespace
