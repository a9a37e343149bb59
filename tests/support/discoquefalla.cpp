/*
 * Routes ArchivoCompleto's flushes through falla, which counts them and refuses those inside the
 * window; the destructor puts back the previous hook.
 */
#include "discoquefalla.h"

#include "archivocompleto.h"

#include <cerrno>

namespace {

int desde_ = 0;
int hasta_ = 0;
int flushes_ = 0;
int causa_ = EIO;

bool falla(int) {
    ++flushes_;
    // With desde 2 and hasta 3, flushes 2 and 3 fail, while 1 and 4 pass.
    if (desde_ != 0 && flushes_ >= desde_ && (hasta_ == 0 || flushes_ <= hasta_)) {
        errno = causa_;
        return false;
    }
    return true;
}

}  // namespace

DiscoQueFalla::DiscoQueFalla(int desde, int hasta, int causa) {
    desde_ = desde;
    causa_ = causa;
    hasta_ = hasta;
    flushes_ = 0;
    antes_ = ArchivoCompleto::fijaADisco(&falla);
}

DiscoQueFalla::~DiscoQueFalla() { ArchivoCompleto::fijaADisco(antes_); }
