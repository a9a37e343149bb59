#pragma once

#include "variant.h"

#include <QList>

// What the data-access object needs of a grid engine: the fill. The grid engine (kepGrid)
// implements it, so that kepData can load a query into a grid without depending on the grid
// library.
class GridFiller {
public:
    virtual ~GridFiller() = default;
    // GridSet: a data matrix, or Empty to show the engine's own rows again; vacio: the result
    // is empty; tipo: 0 free entry, 1 fixed rows; noVan: data rows to remove (empty: none);
    // cantRow: last row to show, -1 for all; limCarga: row limit, 0 for the cell cap.
    virtual int llenaG(const Variant& GridSet, bool vacio, int tipo, const QList<int>& noVan,
                       int& cantRow, int& limCarga) = 0;
};
