// CSV price list: the separator choice kept in the registry.

#include "fVorn.h"

#include "registro.h"
#include "sqlliterals.h"

#include <QCheckBox>

void fVorn::LeeRegi() {
    const Variant valor = LeeRegistro(registro::kCurrentUser, QString::fromUtf16(registro::kKeyZqw),
                                      "ListC", registro::kNumber, Variant("0"));
    chkC->setChecked(ValNum(valor, true).toInt64() != 0);
}
