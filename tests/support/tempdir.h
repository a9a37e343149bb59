#pragma once

#include <QByteArray>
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

// While it lives, the temporary folder of this process, and of every process started meanwhile,
// is a folder of its own, removed with all it holds at the end: what a child process leaves
// there (one that ends the program, skipping the destructors that would remove its temporary
// folders) goes with it.
class TempForChildren {
public:
    TempForChildren();
    ~TempForChildren();
    TempForChildren(const TempForChildren&) = delete;
    TempForChildren& operator=(const TempForChildren&) = delete;

private:
    QTemporaryDir dir_;
    QByteArray old_;
    bool had_ = false;
};
