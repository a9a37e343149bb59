#pragma once

#include <QString>
#include <QTemporaryDir>

// Keeps the registry values a test writes away from the user's own for its lifetime: a file in
// a temporary folder, or on Windows a throwaway key of HKEY_CURRENT_USER, removed afterwards.
class RegistroTemporal {
public:
    RegistroTemporal();
    ~RegistroTemporal();
    RegistroTemporal(const RegistroTemporal&) = delete;
    RegistroTemporal& operator=(const RegistroTemporal&) = delete;

    // The folder that holds the values' file (unused on Windows).
    QString path() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
    QString key_;
};
