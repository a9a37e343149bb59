/*
 * Points QSettings' user-scope files for the program's format at a temporary folder. On Windows it
 * also moves the registry root to a fresh UUID key, which the destructor deletes.
 */
#include "registrotemporal.h"

#include "registro.h"

#include <QSettings>
#include <QUuid>

namespace {
const QString kTestKeys = QStringLiteral("Software\\ZQW-pruebas");
}

RegistroTemporal::RegistroTemporal() {
    QSettings::setPath(registro::settingsFormat(), QSettings::UserScope, dir_.path());
#ifdef Q_OS_WIN
    key_ = QUuid::createUuid().toString(QUuid::WithoutBraces);
    registro::setWindowsTestRoot(kTestKeys + u'\\' + key_);
#endif
}

RegistroTemporal::~RegistroTemporal() {
#ifdef Q_OS_WIN
    registro::setWindowsTestRoot(QString());
    QSettings(QStringLiteral("HKEY_CURRENT_USER\\") + kTestKeys, QSettings::NativeFormat).remove(key_);
#endif
}
