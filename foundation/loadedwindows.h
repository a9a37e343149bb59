#pragma once

#include <QString>
#include <QStringList>

// The names of the windows that are loaded, in load order. Windows register themselves when
// they load and unregister when they unload, so code without widgets (FormCargado) can ask.
void registerLoadedWindow(const QString& name);
void unregisterLoadedWindow(const QString& name);  // one registration of that name
QStringList loadedWindowNames();

// Registers a name for its lifetime.
class LoadedWindow {
public:
    explicit LoadedWindow(QString name) : name_(std::move(name)) { registerLoadedWindow(name_); }
    ~LoadedWindow() { unregisterLoadedWindow(name_); }
    LoadedWindow(const LoadedWindow&) = delete;
    LoadedWindow& operator=(const LoadedWindow&) = delete;

private:
    QString name_;
};
