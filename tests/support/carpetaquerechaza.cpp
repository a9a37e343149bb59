#include "carpetaquerechaza.h"

#ifdef __linux__

#include <QFile>
#include <QFileInfo>
#include <QtGlobal>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include <dlfcn.h>
#include <unistd.h>

namespace {

// The folder, ending in '/': written only while no object lives.
char carpeta_[PATH_MAX];
size_t largo_ = 0;
std::atomic<bool> activa_{false};  // while an object lives
std::atomic<int> causa_{0};
std::atomic<int> rechazadas_{0};

// True when `fd` is a file inside the folder of the object that lives.
bool rechaza(int fd) {
    if (!activa_.load(std::memory_order_acquire)) return false;
    const int antes = errno;
    char enlace[32];
    std::snprintf(enlace, sizeof enlace, "/proc/self/fd/%d", fd);
    char ruta[PATH_MAX];
    const ssize_t n = ::readlink(enlace, ruta, sizeof ruta);
    errno = antes;
    return n >= 0 && static_cast<size_t>(n) >= largo_ && std::memcmp(ruta, carpeta_, largo_) == 0;
}

}  // namespace

// Takes the place of the C library's write for the whole program (Qt's calls included); the
// others reach the C library's (or a sanitizer's in its place) as the next one found.
extern "C" ssize_t write(int fd, const void* datos, size_t largo) {
    using Escribe = ssize_t (*)(int, const void*, size_t);
    static const auto siguiente = reinterpret_cast<Escribe>(dlsym(RTLD_NEXT, "write"));
    if (rechaza(fd)) {
        rechazadas_.fetch_add(1);
        errno = causa_.load();
        return -1;
    }
    return siguiente(fd, datos, largo);
}

CarpetaQueRechaza::CarpetaQueRechaza(const QString& carpeta, int causa) {
    // As the system names an open file's path: links resolved.
    const QByteArray ruta = QFile::encodeName(QFileInfo(carpeta).canonicalFilePath()) + '/';
    if (activa_.load() || ruta.size() == 1 || ruta.size() >= PATH_MAX)
        qFatal("CarpetaQueRechaza: one at a time, on a folder that exists");
    std::memcpy(carpeta_, ruta.constData(), ruta.size());
    largo_ = ruta.size();
    causa_.store(causa);
    rechazadas_.store(0);
    activa_.store(true, std::memory_order_release);
}

CarpetaQueRechaza::~CarpetaQueRechaza() { activa_.store(false, std::memory_order_release); }

int CarpetaQueRechaza::rechazadas() const { return rechazadas_.load(); }

#endif
