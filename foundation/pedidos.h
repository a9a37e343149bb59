#pragma once

#include "kepdata.h"
#include "variant.h"

#include <QString>

#include <cstdint>

// Statement builders of the order database's tables (ZQW_VORN.dbo.PediEnca, PediItem,
// PediItemCar, VornLog). With `filtro` Null each writes an INSERT of every column in table
// order; otherwise an UPDATE of the columns whose argument is not Null, followed by `filtro`
// (a WHERE text that begins with a blank). The statement goes to SQLcmd and is returned;
// nothing is executed.
QString GrabaPediEnca(const Variant& fech, const Variant& clie, const Variant& orig, const Variant& equi,
                      const Variant& cerr, const Variant& filtro);
QString GrabaPediItem(const Variant& pedi, const Variant& orde, const Variant& prod, const Variant& cant,
                      const Variant& prec, const Variant& filtro);
QString GrabaVornLog(const Variant& usua, const Variant& equi, const Variant& fsis, const Variant& filtro);
// `codi` and `nomb` are cut to 100 characters, also in the caller's variables.
QString GrabaPediItemCar(const Variant& fsis, const Variant& maqu, const Variant& clie, const Variant& orde,
                         const Variant& prod, Variant& codi, Variant& nomb, const Variant& cant, const Variant& prec,
                         const Variant& pedi, const Variant& filtro);

// The WHERE text (" Where idca= 17 And ...") over the arguments that are not Null when
// PediItemCar has such rows, else Null. Runs on `db` (inside its transaction) when given,
// else on a connection of its own. With no argument at all it is Null without asking, so that
// a caller's DELETE or UPDATE can never reach every row.
Variant ExistePediItemCar(const Variant& idca, const Variant& fsis, const Variant& maqu, const Variant& clie,
                          const Variant& orde, const Variant& prod, const Variant& nomb, const Variant& cant,
                          const Variant& prec, const Variant& pedi, kepData* db = nullptr);

// The identity the last insert on `db`'s connection produced ("SELECT @@IDENTITY"). A Null
// identity (no insert) raises a conversion error.
std::int32_t UltimoId(kepData& db, RecordsetRef& rs);
