/*
 * Runs statements through the Recordset and Connection wrappers. EjecutaSQL opens a query and
 * reports whether it gave rows. TraeFilas and ValorParametro each open a connection of their own,
 * read through EjecutaSQL and close it before returning. FormCargado searches the loaded windows
 * by name.
 */
#include "ejecutasql.h"

#include "globals.h"
#include "loadedwindows.h"
#include "sqlliterals.h"

bool EjecutaSQL(Recordset& rs, const QString& sql, Connection& cn, const QString&, Connection*, int opciones,
                int cursor, int bloqueo, bool forzar) {
    rs.Open(sql, cn, cursor, bloqueo, opciones);
    // A leading blank counts among the four characters: " select" gives " SEL", trimmed to "SEL",
    // so it is taken as a query only when forzar is set.
    const QString k = trimSpaces(sql.left(4).toUpper());
    if (k == u"SELE" || k == u"SHOW" || forzar) return opciones == 1 && rs.State() == adStateOpen && !rs.Eof();
    return false;
}

Variant TraeFilas(const QString& campos, const QString& tabla, const QString& orden, const QString& filtro,
                  QString& conexion) {
    if (conexion.isEmpty()) conexion = CadenaConexion;
    Connection cn;
    cn.Open(conexion);
    // Overwrites the shared SQLcmd, which the error log prints when no statement is passed. The
    // Order by clause is always appended, even for an empty orden.
    SQLcmd = QStringLiteral("SELECT ") + campos + QStringLiteral(" from ") + tabla +
             (filtro.isEmpty() ? QString() : QStringLiteral(" where ") + filtro) + QStringLiteral(" Order by ") + orden;
    Recordset rs;
    Variant result = EjecutaSQL(rs, SQLcmd, cn, QString(), nullptr, adCmdText, adOpenForwardOnly, adLockReadOnly, false)
                         ? Variant(rs.GetRows())
                         : Variant(DataMatrix());
    // EjecutaSQL leaves the recordset open, so it is closed here before the connection.
    if (rs.State() == adStateOpen) rs.Close();
    cn.Close();
    return result;
}

Variant TraeFilas(const QString& campos, const QString& tabla, const QString& orden, const QString& filtro,
                  const QString& conexion) {
    // The copy receives the filled-in default, so the caller's constant is never changed.
    QString c = conexion;
    return TraeFilas(campos, tabla, orden, filtro, c);
}

Variant ValorParametro(const Variant& nupa, const Variant& defecto) {
    Connection cn;
    cn.Open(CadenaConexion);
    const QString sql = QStringLiteral("SELECT valo FROM Parametros WHERE nupa=") + SQLnum(nupa);
    Recordset rs;
    EjecutaSQL(rs, sql, cn, QString(), nullptr, adCmdText, adOpenForwardOnly, adLockReadOnly, false);
    Variant result = rs.Eof() ? defecto : rs.Fields(QStringLiteral("valo")).Value();
    rs.Close();
    cn.Close();
    return result;
}

bool FormCargado(const QString& nombre) {
    const QString wanted = trimSpaces(nombre.toLower());
    for (const QString& name : loadedWindowNames())
        if (trimSpaces(name.toLower()) == wanted) return true;
    return false;
}
