#pragma once

// While it lives, the file permissions of the calling thread are checked as for an ordinary
// user, also when the tests run as the superuser (as in CI): on Linux the superuser's
// capabilities that pass over them (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER) are
// left out of the thread's effective set, and come back with the destructor. Files the
// thread owns keep their owner's rights. Qt's own access() checks still answer for the
// superuser.
class PermisosComunes {
public:
    PermisosComunes();
    ~PermisosComunes();
    PermisosComunes(const PermisosComunes&) = delete;
    PermisosComunes& operator=(const PermisosComunes&) = delete;

    // True when a folder or file without write permission now refuses writes.
    bool validos() const { return validos_; }

private:
    bool validos_ = false;
    bool restaura_ = false;
    unsigned efectivos_[2] = {0, 0};
};
