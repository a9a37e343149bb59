#pragma once

// The records of the main window's grids that the code reads field by field. A field's number
// is its place in the select list of the statement that loads the grid: a change to that
// statement's columns changes its list here, and every reader follows by name.

// A row of the product list, in the order of the list statement (ArmaSQLdata).
namespace FilaProducto {
enum Campo : int {
    prod,  // product id
    codi,  // product code
    nomb,  // description
    amar,  // car make name (empty when the product has none)
    pmar,  // product brand name
    rnom,  // category name
    coem,  // OEM code
    prec,  // list price
    orde,  // running number of the row in the list, from 1 (drives the stripes)
    prov,  // product brand code, the supplier code of the supplier note
    piva,  // VAT rate, percent
    nota,  // article note
    kCampos
};
}  // namespace FilaProducto

// A line of the cart, in the order of the cart statement.
namespace FilaCarrito {
enum Campo : int {
    idca,  // the line's own id in PediItemCar
    orde,  // line number, 1 to 30
    prod,  // product id
    codi,  // product code
    nomb,  // product description
    cant,  // quantity
    prec,  // list price
    kCampos
};
}  // namespace FilaCarrito
