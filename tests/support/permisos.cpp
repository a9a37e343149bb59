/*
 * Drops, for the object's lifetime, the capabilities that let the superuser pass over file
 * permissions, saving the effective sets first and putting them back in the destructor. On other
 * platforms it only reports whether permissions are enforced.
 */
#include "permisos.h"

#include <initializer_list>

#if defined(__linux__)
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>
#elif !defined(_WIN32)
#include <unistd.h>
#endif

#if defined(__linux__)
namespace {

// Version 3 headers carry two 32-bit words per set, and pid 0 means the calling thread.
bool leeCapacidades(__user_cap_data_struct (&datos)[2]) {
    __user_cap_header_struct cabecera{_LINUX_CAPABILITY_VERSION_3, 0};
    return syscall(SYS_capget, &cabecera, datos) == 0;
}

bool fijaCapacidades(__user_cap_data_struct (&datos)[2]) {
    __user_cap_header_struct cabecera{_LINUX_CAPABILITY_VERSION_3, 0};
    return syscall(SYS_capset, &cabecera, datos) == 0;
}

}  // namespace
#endif

PermisosComunes::PermisosComunes() {
#if defined(__linux__)
    __user_cap_data_struct datos[2] = {};
    if (!leeCapacidades(datos)) return;
    efectivos_[0] = datos[0].effective;
    efectivos_[1] = datos[1].effective;
    for (const int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
        datos[cap / 32].effective &= ~(1u << (cap % 32));
    if (!fijaCapacidades(datos)) return;
    restaura_ = true;
    validos_ = true;
#elif defined(_WIN32)
    validos_ = false;  // read-only folders mean nothing to Windows' own access rules
#else
    // On other Unix systems, only a non-root effective user is refused by permissions.
    validos_ = ::geteuid() != 0;
#endif
}

PermisosComunes::~PermisosComunes() {
#if defined(__linux__)
    if (!restaura_) return;
    __user_cap_data_struct datos[2] = {};
    if (!leeCapacidades(datos)) return;
    datos[0].effective = efectivos_[0];
    datos[1].effective = efectivos_[1];
    fijaCapacidades(datos);
#endif
}
