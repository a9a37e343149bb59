#pragma once

#include "conexion.h"
#include "db/sqlitefunctions.h"

#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

// A small pair of SQLite databases (ZQW.db and ZQW_VORN.db) made by a test from its own
// schema, and the program's connection string for them; in a folder of the given name inside
// the temporary one, when a name is given.
class SmallDb {
public:
    SmallDb(const char* mainSql, const char* vornSql, const QString& folderName = QString())
        : folder_(folderName.isEmpty() ? dir_.path() : dir_.filePath(folderName)) {
        QDir().mkpath(folder_);
        create(QStringLiteral("ZQW.db"), mainSql);
        create(QStringLiteral("ZQW_VORN.db"), vornSql);
    }
    QString folder() const { return folder_; }
    QString connectionString(const QString& database = QStringLiteral("ZQW")) const {
        return ArmaConexion(QStringLiteral("sqlite:") + folder_, database, QString(), QStringLiteral("1433"),
                            QStringLiteral("u"))
            .toString();
    }
    void exec(const QString& file, const char* sql) const {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QDir(folder_).filePath(file).toUtf8().constData(), &db), SQLITE_OK);
        db::registerSqliteExtensions(db);
        char* err = nullptr;
        const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
        EXPECT_EQ(rc, SQLITE_OK) << (err ? err : "");
        sqlite3_free(err);
        sqlite3_close(db);
    }

private:
    void create(const QString& file, const char* sql) { exec(file, sql); }
    QTemporaryDir dir_;
    QString folder_;
};
