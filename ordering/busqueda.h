#pragma once

#include "variant.h"

#include <QString>

#include <functional>

// The product search's statements, built as text from the current search fields.

// One search field: the tag of its control and the column condition it adds.
struct CampoBusqueda {
    const char16_t* tag;
    const char16_t* prefijo;
};

// In the order the filter adds them: code, name, car make, brand, OEM code, category.
inline constexpr CampoBusqueda kCamposBusqueda[] = {
    {u"codi", u"p.codi LIKE "}, {u"nomb", u"p.nomb LIKE "}, {u"anom", u"a.nomb LIKE "},
    {u"pmar", u"m.nomb LIKE "}, {u"coem", u"p.coem LIKE "}, {u"rnom", u"r.nomb LIKE "},
};

// Only listed, active products with a price.
inline constexpr char16_t kCondicionFija[] =
    u"ISNULL(p.prec,0)<>0 AND p.acti=1 AND ISNULL(p.list,0)=1";

// The WHERE clause of the search: the fixed condition, then one LIKE per search field whose
// value (read by tag) is not blank and holds none of "%", "'" and "´".
QString ArmaFiltro(const std::function<Variant(const QString& tag)>& valorDeTag);

// Adds to SQLcmd the FROM line and the joins over which the product list and the price list
// select: product, brand, car makes (one row per car make), category.
void AgregaJoinsProductos();

// Writes into SQLcmd the count statement (`cont`) or the list statement of at most `limite`
// rows, with the clause `filt`; each line ends in CR LF. The list's columns are those of
// FilaProducto (filas.h), in its order.
void ArmaSQLdata(bool cont, const QString& filt, qint64 limite);

// The row limit as the list statement takes it: the box's value read as a number, cut to a
// whole number and held within 0 .. `total` (an empty, negative, decimal or huge value must
// not make the statement invalid).
qint64 LimiteFilas(const Variant& valor, qint64 total);

// The count label "loaded/total"; a load cut by the grid's cell cap reports its row count
// negated, and the label shows it without the sign.
QString TextoCantidad(qint64 cargadas, qint64 total);
