#pragma once

#include <QString>
#include <QTemporaryDir>

// A temporary folder that is also the current directory while it lives (the error log is
// written to the current directory).
class TempCwd {
public:
    TempCwd();
    ~TempCwd();
    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
    QString old_;
};
