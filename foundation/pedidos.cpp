/*
 * Builds the statements that write the order tables and runs the two lookups that read them back.
 * Each Graba function turns its arguments into SQL literals with the sqlliterals helpers and hands
 * them, with the column names, to build; build stores the statement in the shared SQLcmd and
 * returns it, and nothing is executed there. ExistePediItemCar builds a WHERE text from its
 * non-Null arguments and counts matching rows, either on the given kepData or on a connection
 * opened from CadenaConexion. UltimoId reads the identity of the last insert on a kepData's
 * connection.
 */
#include "pedidos.h"

#include "ejecutasql.h"
#include "globals.h"
#include "sqlliterals.h"

#include <cstdint>
#include <vector>

namespace {

// One column of a statement: the name used in an UPDATE's SET, its literal already built, and the
// argument it came from. The pointer lets build test that argument for Null, so it must stay alive
// until build returns; the vectors below are temporaries of the same call, so it does.
struct Column {
    const char* name;
    QString literal;
    const Variant* value;
};

// Dates are written with their time part and with delimiters.
QString fecha(const Variant& v) { return SQLfech(v, true, false); }
// Codes are 8 characters wide, and "@" gives a blank-filled right-aligned code.
QString codigo(const Variant& v) { return SQLcodi(v, 8, QStringLiteral("@")); }
// Length 0 means the text is not cut.
QString texto(const Variant& v) { return SQLtxt(v, 0, QStringLiteral("\"")); }
// Takes a non-const Variant so the writing SQLtxt overload is chosen and the 100-character cut
// reaches the caller's variable.
QString texto100(Variant& v) { return SQLtxt(v, 100, QStringLiteral("\"")); }

// A Null filtro gives an INSERT with no column names, so the literals must follow the table's
// column order; a Null argument still contributes its literal (SQLnum gives "0", SQLfech gives the
// empty date). Otherwise it gives an UPDATE where AgregaCampo skips every Null argument. filtro is
// appended directly after the list, so it must begin with a blank, e.g. "UPDATE ...PediEnca SET
// cerr=1 Where ...".
QString build(const char* table, const std::vector<Column>& cols, const Variant& filtro) {
    const QString t = QString::fromLatin1(table);
    if (filtro.isNull()) {
        QStringList literals;
        for (const Column& c : cols) literals << c.literal;
        SQLcmd = QStringLiteral("INSERT INTO ZQW_VORN.dbo.") + t + QStringLiteral(" VALUES (") + literals.join(u',') +
                 u')';
    } else {
        QString lista;
        for (const Column& c : cols) AgregaCampo(lista, *c.value, QString::fromLatin1(c.name) + u'=' + c.literal);
        SQLcmd = QStringLiteral("UPDATE ZQW_VORN.dbo.") + t + QStringLiteral(" SET  ") + lista + filtro.toString();
    }
    return SQLcmd;
}

}  // namespace

QString GrabaPediEnca(const Variant& fech, const Variant& clie, const Variant& orig, const Variant& equi,
                      const Variant& cerr, const Variant& filtro) {
    return build("PediEnca",
                 {{"fech", fecha(fech), &fech},
                  {"clie", codigo(clie), &clie},
                  {"orig", texto(orig), &orig},
                  {"equi", texto(equi), &equi},
                  {"cerr", SQLnum(cerr), &cerr}},
                 filtro);
}

QString GrabaPediItem(const Variant& pedi, const Variant& orde, const Variant& prod, const Variant& cant,
                      const Variant& prec, const Variant& filtro) {
    return build("PediItem",
                 {{"pedi", SQLnum(pedi), &pedi},
                  {"orde", SQLnum(orde), &orde},
                  {"prod", SQLnum(prod), &prod},
                  {"cant", SQLnum(cant), &cant},
                  {"prec", SQLnum(prec), &prec}},
                 filtro);
}

QString GrabaVornLog(const Variant& usua, const Variant& equi, const Variant& fsis, const Variant& filtro) {
    return build("VornLog", {{"usua", texto(usua), &usua}, {"equi", texto(equi), &equi}, {"fsis", fecha(fsis), &fsis}},
                 filtro);
}

QString GrabaPediItemCar(const Variant& fsis, const Variant& maqu, const Variant& clie, const Variant& orde,
                         const Variant& prod, Variant& codi, Variant& nomb, const Variant& cant, const Variant& prec,
                         const Variant& pedi, const Variant& filtro) {
    // Both cuts are made here, so codi and nomb already hold their cut text when build reads them.
    const QString codiLit = texto100(codi);
    const QString nombLit = texto100(nomb);
    return build("PediItemCar",
                 {{"fsis", fecha(fsis), &fsis},
                  {"maqu", texto(maqu), &maqu},
                  {"clie", codigo(clie), &clie},
                  {"orde", SQLnum(orde), &orde},
                  {"prod", SQLnum(prod), &prod},
                  {"codi", codiLit, &codi},
                  {"nomb", nombLit, &nomb},
                  {"cant", SQLnum(cant), &cant},
                  {"prec", SQLnum(prec), &prec},
                  {"pedi", SQLnum(pedi), &pedi}},
                 filtro);
}

// Each non-Null argument adds one condition: the first is prefixed by "Where" and the rest by
// "And". With idca 17 and pedi 3 set, the text is " Where idca= 17 And pedi= 3", and that is what
// is returned when the count is nonzero.
Variant ExistePediItemCar(const Variant& idca, const Variant& fsis, const Variant& maqu, const Variant& clie,
                          const Variant& orde, const Variant& prod, const Variant& nomb, const Variant& cant,
                          const Variant& prec, const Variant& pedi, kepData* db) {
    QString w;
    auto cond = [&](const Variant& v, const char* name, const QString& literal) {
        if (!v.isNull()) AgregaCond(w, QString::fromLatin1(name) + literal, QStringLiteral("Where"), QStringLiteral("And"));
    };
    cond(idca, "idca= ", SQLnum(idca));
    cond(fsis, "fsis= ", fecha(fsis));
    cond(maqu, "maqu= ", texto(maqu));
    cond(clie, "clie= ", codigo(clie));
    cond(orde, "orde= ", SQLnum(orde));
    cond(prod, "prod= ", SQLnum(prod));
    cond(nomb, "nomb= ", texto(nomb));
    cond(cant, "cant= ", SQLnum(cant));
    cond(prec, "prec= ", SQLnum(prec));
    cond(pedi, "pedi= ", SQLnum(pedi));
    // SQLcmd is set even when w is empty, but in that case it is never run.
    SQLcmd = QStringLiteral("SELECT COUNT(*) AS cant FROM ZQW_VORN.dbo.PediItemCar") + w;
    if (w.isEmpty()) return Variant::null();  // no condition: never a WHERE that is no WHERE

    // The count is read as a 16-bit integer: a larger one is an overflow, never a wrong answer.
    auto count = [](const Recordset& rs) {
        // The count is read as 64 bits and range-checked before being narrowed, so 40000 matching
        // rows raise error 6 instead of wrapping.
        const long long n = rs.Fields(QStringLiteral("cant")).Value().toInt64();
        if (n < INT16_MIN || n > INT16_MAX) throw KepError(6, QStringLiteral("Overflow"));
        return static_cast<std::int16_t>(n);
    };
    std::int16_t n = 0;
    // A given db keeps the query inside its connection; otherwise a forward-only, read-only
    // recordset is used on a connection that is opened and closed here.
    if (db) {
        RecordsetRef rs;
        db->OpenQ(rs, SQLcmd, QString(), 1, false, 30);
        n = count(*rs);
        rs->Close();
    } else {
        Connection cn;
        cn.Open(CadenaConexion);
        Recordset rs;
        EjecutaSQL(rs, SQLcmd, cn, QString(), nullptr, adCmdText, adOpenForwardOnly, adLockReadOnly, false);
        n = count(rs);
        rs.Close();
        cn.Close();
    }
    return n != 0 ? Variant(w) : Variant::null();
}

// @@IDENTITY is scoped to the session, so db must be the connection that ran the insert.
std::int32_t UltimoId(kepData& db, RecordsetRef& rs) {
    SQLcmd = QStringLiteral("SELECT @@IDENTITY");
    db.OpenQ(rs, SQLcmd, QString(), 1, false, 30);
    const Variant id = rs->Fields(0).Value();
    if (id.isNull()) throw KepError(94, QStringLiteral("Invalid use of Null"));
    const std::int32_t result = id.toInt();
    rs->Close();
    return result;
}
