/*
 * Builds the product search's SQL as text. ArmaFiltro turns the fixed condition and the filled
 * search fields into a clause, and ArmaSQLdata writes through AgregaSQL a count statement or a
 * top-N list statement over the same joins. LimiteFilas and TextoCantidad turn the row-limit box
 * and the loaded count into the values the statement and label use.
 */
#include "busqueda.h"

#include "globals.h"
#include "sqlliterals.h"

#include <cmath>

// The fixed condition opens with Where, and each accepted field adds "prefix LIKE literal" with
// And. valorDeTag is called once per field, in table order.
QString ArmaFiltro(const std::function<Variant(const QString& tag)>& valorDeTag) {
    QString filtro;
    AgregaCond(filtro, QString::fromUtf16(kCondicionFija), QStringLiteral("Where"),
               QStringLiteral("And"));
    for (const CampoBusqueda& campo : kCamposBusqueda) {
        const Variant valor = valorDeTag(QString::fromUtf16(campo.tag));
        if (!TextosValidos({valor})) continue;
        AgregaCond(filtro, QString::fromUtf16(campo.prefijo) + SQLlike(valor, 0, QStringLiteral("\"")),
                   QStringLiteral("Where"), QStringLiteral("And"));
    }
    return filtro;
}

void AgregaJoinsProductos() {
    AgregaSQL(QStringLiteral("FROM Productos p"), false);
    AgregaSQL(QStringLiteral("LEFT JOIN MarcasProductos m ON p.pmar=m.pmar"), false);
    AgregaSQL(QStringLiteral("LEFT JOIN ProdMarca AS pm ON p.prod=pm.prod"), false);
    AgregaSQL(QStringLiteral("LEFT JOIN MarcasAutomoviles a ON a.amar=pm.amar"), false);
    AgregaSQL(QStringLiteral("LEFT JOIN Rubros AS r ON p.rubr=r.rubr"), false);
}

void ArmaSQLdata(bool cont, const QString& filt, qint64 limite) {
    if (cont) {
        // The true argument starts the statement anew. The count then reuses the joins and filter,
        // so it counts rows as the list selects them, one per car make.
        AgregaSQL(QStringLiteral("SELECT COUNT(*)"), true);
        AgregaJoinsProductos();
        AgregaSQL(filt, false);
        return;
    }
    AgregaSQL(QStringLiteral("SELECT TOP ") + SQLnum(Variant(static_cast<double>(limite))), true);
    AgregaSQL(QStringLiteral("p.prod,p.codi,p.nomb,a.nomb amar,m.nomb pmar,"), false);
    AgregaSQL(QStringLiteral("r.nomb rnom,p.coem,p.prec,"), false);
    // The row number uses the same order as the final ORDER BY, so orde follows the listed order.
    AgregaSQL(QStringLiteral("Row_Number() Over (Order By p.codi,a.nomb) AS orde,"), false);
    AgregaSQL(QStringLiteral("m.pmar prov,p.piva,p.nota"), false);
    AgregaJoinsProductos();
    AgregaSQL(filt, false);
    AgregaSQL(QStringLiteral("ORDER BY p.codi,a.nomb"), false);
}

// With total 500: "120.7" gives 120, 1e30 gives 500, and "-3" gives 0. A total of 0 always gives
// 0.
qint64 LimiteFilas(const Variant& valor, qint64 total) {
    // Read as ValNum does, but a number too large for a double is just "all rows" here, not an
    // overflow that ends the program.
    const double n = valor.toDouble();
    if (!(n > 0)) return 0;  // also NaN
    if (total <= 0) return 0;
    const double entero = std::trunc(n);
    return entero >= static_cast<double>(total) ? total : static_cast<qint64>(entero);
}

QString TextoCantidad(qint64 cargadas, qint64 total) {
    // -101 and 2000 give "101/2000".
    return QString::number(cargadas < 0 ? -cargadas : cargadas) + u'/' + QString::number(total);
}
