#pragma once

#include <cerrno>

// While it lives, the files written whole (ArchivoCompleto) go to a disk that refuses the
// flushes from the `desde`-th to the `hasta`-th (0: on and on) with the system's `causa` (EIO
// unless told), as a failing disk or a network share does; the flushes before are taken (all
// of them with `desde` 0).
class DiscoQueFalla {
public:
    explicit DiscoQueFalla(int desde, int hasta = 0, int causa = EIO);
    ~DiscoQueFalla();
    DiscoQueFalla(const DiscoQueFalla&) = delete;
    DiscoQueFalla& operator=(const DiscoQueFalla&) = delete;

private:
    bool (*antes_)(int);
};
