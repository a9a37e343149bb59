#pragma once

#include "db/connection.h"
#include "db/recordset.h"
#include "variant.h"

#include <QString>

// The query runner and the small table readers. None traps errors: a failure reaches the
// caller's trap.

// Opens `sql` into the closed recordset `rs` on the open connection `cn` and tells whether it
// gave rows: true only for a statement whose first four characters (not trimmed first,
// upper-cased, then trimmed) are "SELE" or "SHOW", or with `forzar`, when `opciones` is 1 and
// the recordset is open and not at its end. `sql2` and `cn2` are accepted and not used. The
// recordset stays open for the caller.
bool EjecutaSQL(Recordset& rs, const QString& sql, Connection& cn, const QString& sql2, Connection* cn2,
                int opciones, int cursor, int bloqueo, bool forzar);

// "SELECT campos from tabla[ where filtro] Order by orden" (left in SQLcmd) on a connection of
// its own: all rows as a data matrix, or the empty matrix (row upper bound -1). An empty
// `conexion` is set to CadenaConexion (the caller's variable receives it).
Variant TraeFilas(const QString& campos, const QString& tabla, const QString& orden, const QString& filtro,
                  QString& conexion);
Variant TraeFilas(const QString& campos, const QString& tabla, const QString& orden, const QString& filtro,
                  const QString& conexion = QString());

// The value of setting `nupa` of the table Parametros (Null stays Null), or `defecto` when
// there is no such row.
Variant ValorParametro(const Variant& nupa, const Variant& defecto);

// True when a loaded window has this name (letter case and surrounding blanks ignored).
bool FormCargado(const QString& nombre);
