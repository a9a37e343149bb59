#pragma once

// The records of the main window's four grids, read and shown field by field. A field's number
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

// A row of the order list, in the order of its statement (TomaData2).
namespace FilaPedido {
enum Campo : int {
    pedi,  // order number
    fech,  // the order's date
    esta,  // state: "CERRADO", "COMPLETO" or "PENDIENTE"
    cant,  // ordered, all lines together
    canp,  // still pending, all lines together, never below 0
    kCampos
};
}  // namespace FilaPedido

// A line of the order chosen in the chooser, in the order of its statement (TomaData3).
namespace FilaDetalle {
enum Campo : int {
    orde,  // line number within the order
    prod,  // product id
    codi,  // product code
    nomb,  // product description
    cant,  // ordered
    canp,  // still pending (below 0 when the documents deliver more than was ordered)
    kCampos
};
}  // namespace FilaDetalle
