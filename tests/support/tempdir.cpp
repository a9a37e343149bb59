/*
 * Each helper saves a process setting (the current directory or the temporary-folder variable),
 * points it at its own folder, and restores it when destroyed.
 */
#include "tempdir.h"

#include <QDir>
#include <QFile>

TempCwd::TempCwd() : old_(QDir::currentPath()) { QDir::setCurrent(dir_.path()); }

// The body runs before dir_ is destroyed, so the folder stops being current before it is removed.
TempCwd::~TempCwd() { QDir::setCurrent(old_); }

namespace {
// The variable the system's temporary folder is read from.
#ifdef _WIN32
const char* const kTempVariable = "TMP";
#else
const char* const kTempVariable = "TMPDIR";
#endif
}  // namespace

TempForChildren::TempForChildren() : old_(qgetenv(kTempVariable)), had_(qEnvironmentVariableIsSet(kTempVariable)) {
    qputenv(kTempVariable, QFile::encodeName(dir_.path()));
}

TempForChildren::~TempForChildren() {
    if (had_)
        qputenv(kTempVariable, old_);
    else
        qunsetenv(kTempVariable);
}
