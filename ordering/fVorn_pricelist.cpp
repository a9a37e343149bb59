// CSV price list: the separator choice kept in the registry.

#include "fVorn.h"

#if __has_include("registro.h")
#include "registro.h"
#define ZZ_REGISTRO 1
#endif
#include "sqlliterals.h"

#include <QCheckBox>

void fVorn::LeeRegi() {
#ifdef ZZ_REGISTRO
    const Variant valor = LeeRegistro(registro::kCurrentUser, QString::fromUtf16(registro::kKeyZqw),
                                      "ListC", registro::kNumber, Variant("0"));
    chkC->setChecked(ValNum(valor, true).toInt64() != 0);
#endif
}
