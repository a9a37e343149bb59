// Product detail: picture, notes and prices. The general note is loaded at the hand-over and
// by the note timer.

#include "fVorn.h"

#include "globals.h"
#include "kepdata.h"
#include "keptxb.h"
#include "sqlliterals.h"

void fVorn::TomaDataEnca() {
    txbInfoProv->setV(Variant(QString()));
    AgregaSQL("SELECT TOP 1 nota", true);
    AgregaSQL("FROM VornEnca", false);
    AgregaSQL("WHERE LTRIM(RTRIM(prov))=''", false);
    AgregaSQL("AND baja=0", false);
    AgregaSQL("AND CAST(GETDATE() AS DATE) BETWEEN fein AND fefi", false);
    AgregaSQL("ORDER BY orde DESC", false);
    // A data object of its own: the timer may run this in the middle of a list load.
    kepData datos;
    std::shared_ptr<Recordset> rs;
    if (datos.OpenQ(rs, SQLcmd, QString(), 1, false, 30))
        txbInfoProv->setV(Variant(NoNulo(rs->Fields("nota").Value())));
    datos.CloseQ();
}
