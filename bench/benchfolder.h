#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <QString>
#include <QUuid>

#include <cstdio>

// The folders the benchmarks make for themselves, `name` inside a folder `parent` that may be
// anyone's. Nothing else is ever deleted: what the benchmarks did not make is left as it was.
//
// The folder is filled under another name (`name.making`, marked as the benchmarks' own the
// moment it is made) and takes `name` only when whole, with a mark inside in place of the
// first, so that a making cut short is never taken for a whole one. Everything happens under a
// lock file beside it (`name.lock`): a second benchmark waits while the first makes the folder
// and then uses it, and the lock of a process that was killed is taken over. Whoever holds the
// lock removes a making that a killed process left.

namespace benchfolder {

inline const QString kWhole = QStringLiteral(".whole");    // inside a whole folder: its stamp
inline const QString kMaking = QStringLiteral(".making");  // inside a folder being made

inline QByteArray readStamp(const QString& folder) {
    QFile f(QDir(folder).filePath(kWhole));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Says why the benchmarks stop at `folder` (in the way, and not theirs).
inline bool refuse(const QString& folder) {
    std::fprintf(stderr,
                 "%s: in the way of the benchmarks' catalogue and not made by them, so it is left as "
                 "it is and the benchmark stops. Remove it, or set ZQW_BENCH_FOLDER to another folder.\n",
                 qPrintable(QDir::toNativeSeparators(folder)));
    return false;
}

// Clears the way for a making in `making`: removes a making of the benchmarks' own that a
// killed run left (with either mark, or still empty); false, with the reason printed, for
// anything else.
inline bool clearLeftMaking(const QString& making) {
    const QFileInfo info(making);
    if (!info.exists() && !info.isSymLink()) return true;
    if (info.isDir() && !info.isSymLink()) {
        const QDir dir(making);
        if (dir.exists(kMaking) || dir.exists(kWhole)) return QDir(making).removeRecursively();
        if (QDir().rmdir(making)) return true;  // made by a run killed before it could mark it
    }
    return refuse(making);
}

}  // namespace benchfolder

// The folder the benchmarks make their folders in: $ZQW_BENCH_FOLDER, or else one of their own in
// the user's cache folder ($XDG_CACHE_HOME, or ~/.cache), never a folder that other users may
// write to (their lock or their link could stand in the way) nor the current one. Empty, with
// the reason printed, when there is no such folder.
inline QString benchParent() {
    const QString named = qEnvironmentVariable("ZQW_BENCH_FOLDER");
    if (!named.isEmpty()) return QDir::cleanPath(QDir(named).absolutePath());
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty() || QDir::isRelativePath(cache)) {
        std::fprintf(stderr,
                     "the user's cache folder is not known (\"%s\"): set ZQW_BENCH_FOLDER to the folder the "
                     "benchmarks' catalogue should go in\n",
                     qPrintable(cache));
        return QString();
    }
    return QDir::cleanPath(QDir(cache).filePath(QStringLiteral("zqw-bench")));
}

// The folder `name` inside `parent` (made when missing), made whole by `make(folder)` unless a
// whole one is there with `stamp` in its mark (any stamp when `stamp` is empty); a whole one with
// another stamp (a copy made from an earlier source) is the benchmarks' own and is made again.
// Returns the folder, or an empty text when it could not be made or something not made by the
// benchmarks holds its name (the reason is printed). The mark of a new folder holds `stamp`, or
// a fresh one when empty: what a copy made from this folder can be checked against.
template <typename Make>
QString benchFolderMadeWhole(const QString& parent, const QString& name, const QByteArray& stamp, Make make) {
    using namespace benchfolder;
    if (parent.isEmpty()) return QString();  // the reason is printed
    if (!QDir().mkpath(parent)) {
        std::fprintf(stderr, "%s: cannot create the folder\n", qPrintable(QDir::toNativeSeparators(parent)));
        return QString();
    }
    const QString folder = QDir(parent).filePath(name);
    const QString making = folder + QStringLiteral(".making");
    QLockFile lock(folder + QStringLiteral(".lock"));
    lock.setStaleLockTime(0);  // only a dead process's lock is stale, however long a making takes
    // Waits while another benchmark holds the lock; a file by its name that is no lock (read
    // three times a second apart, not just while its holder writes it) is someone else's.
    for (int noLock = 0, told = 0; !lock.tryLock(1000);) {
        if (lock.error() != QLockFile::LockFailedError) {
            std::fprintf(stderr, "%s: cannot take the lock%s\n", qPrintable(QDir::toNativeSeparators(lock.fileName())),
                         lock.error() == QLockFile::PermissionError ? ": no permission to write in that folder" : "");
            return QString();
        }
        qint64 pid = 0;
        QString host, app;
        if (!lock.getLockInfo(&pid, &host, &app)) {
            if (++noLock == 3) {
                refuse(lock.fileName());
                return QString();
            }
        } else if (!told++) {
            std::fprintf(stderr, "waiting for %s (process %lld), which holds %s\n", qPrintable(app), pid,
                         qPrintable(QDir::toNativeSeparators(lock.fileName())));
        }
    }
    const QFileInfo info(folder);
    if (info.isDir() && !info.isSymLink() && QFileInfo::exists(QDir(folder).filePath(kWhole))) {
        if (stamp.isEmpty() || readStamp(folder) == stamp) return folder;
        if (!QDir(folder).removeRecursively()) {  // the benchmarks' own copy of an earlier source
            std::fprintf(stderr, "%s: cannot remove this outdated copy\n", qPrintable(QDir::toNativeSeparators(folder)));
            return QString();
        }
    } else if (info.exists() || info.isSymLink()) {
        refuse(folder);
        return QString();
    }
    if (!clearLeftMaking(making)) return QString();
    const auto mark = [](const QString& file, const QByteArray& text) {
        QFile f(file);
        return f.open(QIODevice::WriteOnly) && f.write(text) == text.size() && f.flush();
    };
    // Nothing is removed when this fails: whatever holds the name now may be someone else's, and
    // a folder of ours left empty or marked is cleared by the next run.
    if (!QDir().mkdir(making) || !mark(QDir(making).filePath(kMaking), QByteArray())) {
        std::fprintf(stderr, "%s: cannot create the folder\n", qPrintable(QDir::toNativeSeparators(making)));
        return QString();
    }
    const QByteArray newStamp = stamp.isEmpty() ? QUuid::createUuid().toByteArray() : stamp;
    if (!make(making) || !mark(QDir(making).filePath(kWhole), newStamp) || !QFile::remove(QDir(making).filePath(kMaking)) ||
        !QDir().rename(making, folder)) {
        std::fprintf(stderr, "%s: could not be made\n", qPrintable(QDir::toNativeSeparators(folder)));
        QDir(making).removeRecursively();
        return QString();
    }
    return folder;
}
