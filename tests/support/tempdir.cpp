#include "tempdir.h"

#include <QDir>

TempCwd::TempCwd() : old_(QDir::currentPath()) { QDir::setCurrent(dir_.path()); }

TempCwd::~TempCwd() { QDir::setCurrent(old_); }
