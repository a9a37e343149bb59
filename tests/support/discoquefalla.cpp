#include "discoquefalla.h"

#include "archivocompleto.h"

#include <cerrno>

namespace {

int desde_ = 0;
int hasta_ = 0;
int flushes_ = 0;

bool falla(int) {
    ++flushes_;
    if (desde_ != 0 && flushes_ >= desde_ && (hasta_ == 0 || flushes_ <= hasta_)) {
        errno = EIO;
        return false;
    }
    return true;
}

}  // namespace

DiscoQueFalla::DiscoQueFalla(int desde, int hasta) {
    desde_ = desde;
    hasta_ = hasta;
    flushes_ = 0;
    antes_ = ArchivoCompleto::fijaADisco(&falla);
}

DiscoQueFalla::~DiscoQueFalla() { ArchivoCompleto::fijaADisco(antes_); }
