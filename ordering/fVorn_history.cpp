// Order history: the customer's orders with their state and pending quantities, and the
// lines of the order chosen in the chooser.

#include "fVorn.h"

#include "ejecutasql.h"
#include "flexgrid.h"
#include "globals.h"
#include "graberror.h"
#include "kepcbotxt.h"
#include "kepdata.h"
#include "kepgrid.h"
#include "sqlliterals.h"

#include <QTabWidget>

namespace {

// The subquery both history loads stand on: every order line of the customer counts its
// quantity as ordered and as pending, and every line of the distributor's documents that names
// one of the customer's orders changes what is pending (upward for a document of type 3,
// downward for any other). By order (the list), each line also carries its order's closed flag
// and date, the documents' lines the empty date; by line (the lines of one order), each carries
// its line number, and lines without a product are left out.
void AgregaLineasConEntregas(const QString& cliente, bool porLinea) {
    const QString orde = porLinea ? QStringLiteral("i.orde,") : QString();
    const QString alPedido = porLinea ? QString() : QStringLiteral(",e.cerr,e.fech");
    const QString alDocumento = porLinea ? QString() : QStringLiteral(",0 cerr,'19800101' fech");
    AgregaSQL("  SELECT i.pedi," + orde + "i.prod,i.cant,i.cant canp" + alPedido + " ", false);
    AgregaSQL("  FROM ZQW_VORN.dbo.PediItem i", false);
    AgregaSQL("  LEFT JOIN ZQW_VORN.dbo.PediEnca e ON e.pedi=i.pedi", false);
    AgregaSQL("  WHERE e.clie=" + cliente, false);
    if (porLinea) AgregaSQL("  AND i.prod>0", false);
    AgregaSQL("  AND i.pedi<>0", false);
    AgregaSQL("  UNION ALL", false);
    AgregaSQL("  SELECT i.pedi," + orde + "i.prod,0 cant,(CASE WHEN e.tipo=3 THEN i.cant ELSE -i.cant END) canp" +
                  alDocumento + " ",
              false);
    AgregaSQL("  FROM DocuItem i", false);
    AgregaSQL("  LEFT JOIN DocuEnca e ON e.inte=i.inte", false);
    AgregaSQL("  WHERE e.clie=" + cliente, false);
    if (porLinea) AgregaSQL("  AND i.prod>0", false);
    AgregaSQL("  AND i.pedi<>0", false);
}

}  // namespace

void fVorn::TomaData2() {
    ConTrampa("fVorn", "TomaData2", [&] {
        DefiGrid2();
        AgregaSQL("SELECT pedi,MAX(fech) fech,", true);
        AgregaSQL("(CASE WHEN MAX(cerr)=1 THEN 'CERRADO' WHEN SUM(canp)<=0 THEN 'COMPLETO' ELSE "
                  "'PENDIENTE' END) esta,",
                  false);
        AgregaSQL(" SUM(cant) cant,(CASE WHEN SUM(canp)<0  THEN 0 ELSE SUM(canp) END) canp ", false);
        AgregaSQL("FROM(", false);
        AgregaLineasConEntregas(SQLcodi(Variant(msClie), 8, "@"), false);
        AgregaSQL(") tmp", false);
        AgregaSQL("GROUP BY pedi", false);
        AgregaSQL("ORDER BY pedi DESC", false);
        Variant sinCopia = Variant::null();
        Datos().grid(SQLcmd, *grd2, 0, sinCopia, 0);
        // A reloaded list is seen from its first row: the newest order on top.
        msg[2]->SetTopRow(msg[2]->FixedRows());
    });
}

void fVorn::TomaData3() {
    ConTrampa("fVorn", "TomaData3", [&] {
        DefiGrid3();
        AgregaSQL("SELECT orde,tmp.prod,p.codi,p.nomb,SUM(cant) cant, SUM(canp) canp", true);
        AgregaSQL("FROM(", false);
        AgregaLineasConEntregas(SQLcodi(Variant(msClie), 8, "@"), true);
        AgregaSQL(") tmp", false);
        AgregaSQL("LEFT JOIN Productos p ON p.prod=tmp.prod", false);
        AgregaSQL("WHERE pedi=" + SQLnum(GTag("pedi", Variant::null())), false);
        AgregaSQL("GROUP BY orde,tmp.prod,p.codi,p.nomb", false);
        AgregaSQL("ORDER BY orde", false);
        Variant sinCopia = Variant::null();
        Datos().grid(SQLcmd, *grd3, 0, sinCopia, 0);
        msg[3]->SetTopRow(msg[3]->FixedRows());
    });
}

void fVorn::stab_Click() {
    switch (stab->currentIndex()) {
    case 1:
        TomaData2();
        break;
    case 2:
        // The reader has no trap of its own: a failure is logged, shown and ends the program
        // here instead of escaping the tab's event.
        ConTrampa("fVorn", "stab_Click", [&] {
            const Variant filas = TraeFilas(
                "pedi,'{'+CAST(pedi AS NVARCHAR)+ '} ' + CONVERT(NVARCHAR,fech,103) deta",
                "ZQW_VORN.dbo.PediEnca", "fech DESC, pedi", "clie=" + SQLcodi(Variant(msClie), 8, "@"),
                QString());
            cbt->LlenaLista(filas.matrix(), 1);
            cbt->setText(QString());
        });
        break;
    default:
        break;
    }
}

void fVorn::cbt_Change() { TomaData3(); }
