#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// The two demo databases (ZQW.db and ZQW_VORN.db, built from db/) in a temporary folder of
// their own, with a small catalogue. The catalogue is built once per process and copied, so
// a DemoDb is cheap to make.
class DemoDb {
public:
    static constexpr int kProducts = 300;

    DemoDb();
    bool isValid() const { return valid_; }

    QString folder() const { return dir_.path(); }
    QString mainPath() const;
    QString vornPath() const;

    // The connection string the program builds for server "sqlite:<folder>", database "ZQW",
    // user "vorn", an empty password, port "0" and workstation "TEST".
    QString connectionString() const;

    // Runs one statement straight through sqlite3 (SQLite's dialect, with the program's text
    // collation and functions) on the main database, with the order database attached as
    // ZQW_VORN; returns its rows as texts (Null as a null QString).
    // An error fails the current test and gives no rows.
    QList<QStringList> query(const QString& sql) const;
    // The first column of the first row, or a null QString.
    QString value(const QString& sql) const;
    // Runs statements that give no rows; an error fails the current test.
    void exec(const QString& sql) const;

private:
    QTemporaryDir dir_;
    bool valid_ = false;
};
