/*
 * Keeps window names in one list built on first use; duplicates stay, and unregistering removes
 * the first match.
 */
#include "loadedwindows.h"

namespace {

QStringList& names() {
    static QStringList list;
    return list;
}

}  // namespace

void registerLoadedWindow(const QString& name) { names().append(name); }

void unregisterLoadedWindow(const QString& name) { names().removeOne(name); }

QStringList loadedWindowNames() { return names(); }
