/*
 * Gives each test its own copy of the two demo databases, with plain sqlite3 access to them. A
 * template folder is built once per process by DemoBuilder. Each DemoDb constructor copies both
 * files from it into a temporary folder of its own and is valid only when both copies succeed.
 * query, value and exec each open a fresh connection on the main file, register the program's
 * SQLite extensions, attach the order database as ZQW_VORN and close it when done, so no
 * connection stays open between calls.
 */
#include "demodb.h"

#include "demobuilder.h"
#include "db/sqlitefunctions.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <sqlite3.h>

#include <memory>

namespace {

// The catalogue every DemoDb copies; built on first use, removed when the process ends.
const QTemporaryDir* templateFolder() {
    // The lambda runs once per process. When building fails, it reports the failure in the test
    // that first asked and leaves a null pointer, so later DemoDb objects stay invalid without
    // failing again.
    static const std::unique_ptr<QTemporaryDir> dir = [] {
        auto d = std::make_unique<QTemporaryDir>();
        DemoOptions options;
        options.products = DemoDb::kProducts;
        DemoBuilder builder(options);
        if (!d->isValid() || !builder.build(d->path())) {
            ADD_FAILURE() << "demo database: " << builder.errorString().toStdString();
            return std::unique_ptr<QTemporaryDir>();
        }
        return d;
    }();
    return dir.get();
}

// Closes the handle however the caller leaves. sqlite3_close accepts a null handle, and
// sqlite3_open_v2 may hand back a handle even when it fails.
struct Connection {
    sqlite3* db = nullptr;
    ~Connection() { sqlite3_close(db); }
};

bool openWithOrders(const DemoDb& demo, Connection& c) {
    if (sqlite3_open_v2(QFile::encodeName(demo.mainPath()).constData(), &c.db, SQLITE_OPEN_READWRITE, nullptr)
        != SQLITE_OK) {
        ADD_FAILURE() << "cannot open " << demo.mainPath().toStdString();
        return false;
    }
    // Waits up to five seconds for a lock that the program's own connections may hold, instead of
    // failing at once with SQLITE_BUSY.
    sqlite3_busy_timeout(c.db, 5000);
    // The program's collation and functions, as its own connections have them.
    db::registerSqliteExtensions(c.db);
    // Quotes in the path are doubled for the SQL literal: /tmp/a'b becomes '/tmp/a''b'.
    const QByteArray attach = "ATTACH DATABASE '" + demo.vornPath().replace(QStringLiteral("'"), QStringLiteral("''")).toUtf8() + "' AS ZQW_VORN";
    if (sqlite3_exec(c.db, attach.constData(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sqlite3_errmsg(c.db);
        return false;
    }
    return true;
}

}  // namespace

DemoDb::DemoDb() {
    const QTemporaryDir* source = templateFolder();
    // Without the template or a folder of its own, the object stays invalid; a copy that fails
    // midway also leaves valid_ false.
    if (!source || !dir_.isValid()) return;
    for (const char* name : {DemoBuilder::kMainFile, DemoBuilder::kVornFile}) {
        const QString file = QString::fromLatin1(name);
        if (!QFile::copy(QDir(source->path()).filePath(file), dir_.filePath(file))) {
            ADD_FAILURE() << "cannot copy " << name;
            return;
        }
    }
    valid_ = true;
}

QString DemoDb::mainPath() const { return dir_.filePath(QString::fromLatin1(DemoBuilder::kMainFile)); }
QString DemoDb::vornPath() const { return dir_.filePath(QString::fromLatin1(DemoBuilder::kVornFile)); }

QString DemoDb::connectionString() const {
    return QStringLiteral("Provider=SQLOLEDB.1;Password=;User ID=vorn;Data Source=sqlite:%1,0;"
                          "Extended Properties=\"Database=ZQW\";Network Library=DBMSSOCN;"
                          "Use Procedure for Prepare=1;Auto Translate=True;Packet Size=4096;"
                          "Workstation ID=TEST;Use Encryption for Data=False;"
                          "Tag with column collation when possible=False")
        .arg(folder());
}

QList<QStringList> DemoDb::query(const QString& sql) const {
    QList<QStringList> rows;
    Connection c;
    if (!openWithOrders(*this, c)) return rows;
    sqlite3_stmt* stmt = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(c.db, text.constData(), static_cast<int>(text.size()), &stmt, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sqlite3_errmsg(c.db) << " in: " << text.constData();
        return rows;
    }
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        QStringList row;
        for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
            // The column type, not the text, tells Null from an empty text, so Null becomes a null
            // QString and '' becomes an empty one.
            if (sqlite3_column_type(stmt, i) == SQLITE_NULL) {
                row.append(QString());
            } else {
                const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
                row.append(QString::fromUtf8(p, sqlite3_column_bytes(stmt, i)));
            }
        }
        rows.append(row);
    }
    // An error partway through still returns the rows read before it.
    if (rc != SQLITE_DONE) ADD_FAILURE() << sqlite3_errmsg(c.db) << " in: " << text.constData();
    sqlite3_finalize(stmt);
    return rows;
}

QString DemoDb::value(const QString& sql) const {
    const QList<QStringList> rows = query(sql);
    return rows.isEmpty() || rows.first().isEmpty() ? QString() : rows.first().first();
}

void DemoDb::exec(const QString& sql) const {
    Connection c;
    if (!openWithOrders(*this, c)) return;
    char* err = nullptr;
    if (sqlite3_exec(c.db, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        ADD_FAILURE() << (err ? err : "sqlite3_exec") << " in: " << sql.toStdString();
        sqlite3_free(err);
    }
}
