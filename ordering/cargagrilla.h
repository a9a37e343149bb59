#pragma once
// Loads a statement's rows into a grid engine through a data object, as the data object's
// grid member does (no copy of the rows, no row-limit question); it stands in for that member
// until the grid engine provides it.
#include "kepdata.h"
#include "kepgrid.h"
inline int CargaGrilla(kepData& d, const QString& sql, kepGrid& g, int tipo) {
    RecordsetRef rs;
    d.OpenQ(rs, sql, QString(), 1, true, 30);
    int cantRow = -1, lim = 0, n = 0;
    if (rs && !rs->Eof()) {
        DataMatrix m = rs->GetRows();
        n = g.llenaG(Variant(std::move(m)), false, tipo, {}, cantRow, lim);
    } else {
        n = g.llenaG(Variant(), true, tipo, {}, cantRow, lim);
    }
    d.CloseQ();
    return n;
}
