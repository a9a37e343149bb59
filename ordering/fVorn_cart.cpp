// The cart: the lines kept in the database for this workstation and customer.

#include "fVorn.h"

#include "globals.h"
#include "kepdata.h"
#include "kepgrid.h"
#include "sqlliterals.h"
#include "graberror.h"

void fVorn::TomaData1() {
    ConTrampa("fVorn", "TomaData1", [&] {
        DefiGrid1();
        AgregaSQL("SELECT idca,orde,prod,codi,nomb,cant,prec", true);
        AgregaSQL("FROM ZQW_VORN.dbo.PediItemCar", false);
        AgregaSQL("WHERE maqu=" + SQLtxt(Variant(NombreEquipo), 0, "\""), false);
        AgregaSQL("AND clie=" + SQLcodi(Variant(msClie), 8, "@"), false);
        AgregaSQL("AND pedi=0", false);
        AgregaSQL("ORDER BY orde", false);
        Variant sinCopia = Variant::null();
        Datos().grid(SQLcmd, *grd1, 0, sinCopia, 0);
    });
}
