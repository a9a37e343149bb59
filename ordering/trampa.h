#pragma once

#include "globals.h"
#include "graberror.h"
#include "keperror.h"

#include <QString>

// The error trap of a window's procedure: unless ModoDebug is set, an error raised inside
// `cuerpo` is logged with the window's name and the procedure's own name as the step, shown,
// and ends the program. With ModoDebug set the error goes on to the caller.
template <typename F>
void ConTrampa(const QString& ventana, const QString& paso, F&& cuerpo) {
    if (ModoDebug) {
        cuerpo();
        return;
    }
    try {
        cuerpo();
    } catch (const KepError& e) {
        GrabaError(ventana, paso, e, {}, QString(), true, Variant(true));
    }
}
