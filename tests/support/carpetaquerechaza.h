#pragma once

#ifdef __linux__

#include <QString>

// While it lives, the system refuses with `causa` every write to a file inside `carpeta`, as a
// full disk (ENOSPC) or a used-up quota (EDQUOT) does, whoever asks for it (Qt's file classes
// included); every other write goes to the system as it is. One at a time. The test program
// takes the system's write for its own only when it uses this class: `rechazadas` tells that
// it did.
class CarpetaQueRechaza {
public:
    CarpetaQueRechaza(const QString& carpeta, int causa);
    ~CarpetaQueRechaza();
    CarpetaQueRechaza(const CarpetaQueRechaza&) = delete;
    CarpetaQueRechaza& operator=(const CarpetaQueRechaza&) = delete;

    // How many writes were refused so far.
    int rechazadas() const;
};

#endif
