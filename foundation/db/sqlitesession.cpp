#include "db/sqlitesession.h"

#include "db/connection.h"
#include "db/errornumbers.h"
#include "db/sqlitefunctions.h"
#include "db/tsqltranslator.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QUrl>

#include <sqlite3.h>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif


#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <climits>
#include <mutex>
#include <optional>
#include <cstring>
#include <string>
#include <vector>

namespace db {
namespace {

const QString kSource = QStringLiteral("ZQW SQLite");

[[noreturn]] void raise(sqlite3* db, int rc, const QString& context = QString()) {
    const int ext = db ? sqlite3_extended_errcode(db) : rc;
    QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    if (!context.isEmpty()) message = context + QStringLiteral(": ") + message;
    QString state = QStringLiteral("42000");
    switch (rc & 0xFF) {
        case SQLITE_CONSTRAINT:
            state = QStringLiteral("23000");
            break;
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            state = QStringLiteral("HYT00");
            break;
        case SQLITE_CANTOPEN:
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_IOERR:
            state = QStringLiteral("08001");
            break;
        default:
            break;
    }
    throw KepError(errorNumberForState(state, 0, false), message, kSource, {ProviderError{message, ext, kSource, state}});
}

// How a column's values are typed, from its declared type.
enum class ColKind { Auto, Int, Small, Bool, Real, Money, Date, Text, Blob };

ColKind kindOf(const char* decl) {
    if (!decl || !*decl) return ColKind::Auto;
    char up[64];  // declared type names are short; a longer one is read by its beginning
    size_t n = 0;
    for (; decl[n] && n + 1 < sizeof up; ++n) up[n] = static_cast<char>(std::toupper(static_cast<unsigned char>(decl[n])));
    up[n] = 0;
    auto has = [&](const char* word) { return std::strstr(up, word) != nullptr; };
    if (has("DATE") || has("TIME")) return ColKind::Date;
    if (std::strncmp(up, "BIT", 3) == 0 || has("BOOL")) return ColKind::Bool;
    if (has("MONEY") || has("DEC") || has("NUMERIC") || has("CURRENCY")) return ColKind::Money;
    if (has("SMALLINT") || has("TINYINT")) return ColKind::Small;
    if (has("INT")) return ColKind::Int;
    if (has("CHAR") || has("TEXT") || has("CLOB")) return ColKind::Text;
    if (has("BLOB") || has("IMAGE") || has("BINARY")) return ColKind::Blob;
    if (has("REAL") || has("FLOA") || has("DOUB")) return ColKind::Real;
    return ColKind::Auto;
}

QString columnText(sqlite3_stmt* st, int i) {
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
    return QString::fromUtf8(t, sqlite3_column_bytes(st, i));
}

// Short texts that repeat (brands, car makes, categories) share one string: a cache kept by
// the connection across its statements, keyed by a hash of the bytes. Each column of a fetch
// looks through a Column, which stops looking when the column's texts seldom repeat.
class TextCache {
public:
    class Column {
    public:
        explicit Column(TextCache* cache = nullptr) : cache_(cache) {}
        QString get(const char* t, int len) {
            if (off_ || len > kMaxLength) return QString::fromUtf8(t, len);
            ++lookups_;
            bool hit = false;
            QString text = cache_->get(t, len, hit);
            if (hit) ++hits_;
            if (lookups_ == 16 && hits_ < 4) off_ = true;
            return text;
        }

    private:
        TextCache* cache_;
        int lookups_ = 0;
        int hits_ = 0;
        bool off_ = false;
    };

private:
    QString get(const char* t, int len, bool& hit) {
        Slot& slot = slots_[hashOf(t, len) % kSlots];
        if (slot.length == len && !slot.text.isNull() && std::memcmp(slot.bytes, t, static_cast<size_t>(len)) == 0) {
            hit = true;
            return slot.text;
        }
        slot.length = len;
        std::memcpy(slot.bytes, t, static_cast<size_t>(len));
        slot.text = QString::fromUtf8(t, len);
        return slot.text;
    }

    // From the length and the first and last eight bytes: a few steps whatever the length
    // (equal texts are told apart by comparing the bytes).
    static std::uint32_t hashOf(const char* t, int len) {
        std::uint64_t a = 0, b = 0;
        if (len >= 8) {
            std::memcpy(&a, t, 8);
            std::memcpy(&b, t + len - 8, 8);
        } else {
            for (int k = 0; k < len; ++k) a = (a << 8) | static_cast<unsigned char>(t[k]);
        }
        const std::uint64_t h = (a * 0x9E3779B97F4A7C15ull) ^ (b * 0xC2B2AE3D27D4EB4Full) ^ static_cast<std::uint64_t>(len);
        return static_cast<std::uint32_t>(h >> 32) ^ static_cast<std::uint32_t>(h);
    }

    static constexpr int kMaxLength = 32;
    static constexpr std::uint32_t kSlots = 256;
    struct Slot {
        int length = -1;
        char bytes[kMaxLength];
        QString text;
    };
    std::vector<Slot> slots_ = std::vector<Slot>(kSlots);  // on the heap: the cache moves with its connection
};

Variant readValue(sqlite3_stmt* st, int i, ColKind kind, TextCache::Column* cache = nullptr) {
    if (kind == ColKind::Text && cache) {  // the common case, with one call less
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
        if (!t) return sqlite3_column_type(st, i) == SQLITE_NULL ? Variant::null() : Variant(QString());
        return Variant(cache->get(t, sqlite3_column_bytes(st, i)));
    }
    const int type = sqlite3_column_type(st, i);
    if (type == SQLITE_NULL) return Variant::null();
    switch (kind) {
        case ColKind::Int:
            if (type == SQLITE_INTEGER) return integerValue(sqlite3_column_int64(st, i));
            if (type == SQLITE_FLOAT) return Variant(sqlite3_column_double(st, i));
            break;
        case ColKind::Small:
            if (type == SQLITE_INTEGER) {
                const sqlite3_int64 v = sqlite3_column_int64(st, i);
                if (v >= -32768 && v <= 32767) return Variant(static_cast<std::int16_t>(v));
                return integerValue(v);
            }
            break;
        case ColKind::Bool:
            if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) return Variant(sqlite3_column_double(st, i) != 0.0);
            break;
        case ColKind::Real:
            if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) return Variant(sqlite3_column_double(st, i));
            break;
        case ColKind::Money:
            if (type == SQLITE_INTEGER) return Variant(Currency{sqlite3_column_int64(st, i) * 10000});
            if (type == SQLITE_FLOAT) return Variant(Currency::fromDouble(sqlite3_column_double(st, i)));
            if (type == SQLITE_TEXT) return Variant(Currency::fromDouble(sqlite3_column_double(st, i)));
            break;
        case ColKind::Date:
            if (type == SQLITE_TEXT) {
                DateTime d;
                const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
                if (parseStoredDate(t, sqlite3_column_bytes(st, i), d)) return Variant(d);
                return Variant(columnText(st, i));
            }
            if (type == SQLITE_INTEGER) {
                const QByteArray digits = QByteArray::number(sqlite3_column_int64(st, i));
                DateTime d;
                if (digits.size() == 8 && parseStoredDate(digits.constData(), 8, d)) return Variant(d);
            }
            break;
        case ColKind::Text:
            if (type != SQLITE_BLOB) {
                if (!cache) return Variant(columnText(st, i));
                const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
                return Variant(cache->get(t, sqlite3_column_bytes(st, i)));
            }
            break;
        case ColKind::Blob:
        case ColKind::Auto:
            break;
    }
    switch (type) {
        case SQLITE_INTEGER:
            return integerValue(sqlite3_column_int64(st, i));
        case SQLITE_FLOAT:
            return Variant(sqlite3_column_double(st, i));
        case SQLITE_BLOB: {
            const auto* b = static_cast<const char*>(sqlite3_column_blob(st, i));
            return Variant(QByteArray(b, sqlite3_column_bytes(st, i)));
        }
        default: {
            // An expression of the stored date-time form is a date-time.
            const int len = sqlite3_column_bytes(st, i);
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
            DateTime d;
            if (len == 17 && t[8] == ' ' && t[11] == ':' && parseStoredDate(t, len, d)) return Variant(d);
            return Variant(QString::fromUtf8(t, len));
        }
    }
}

class SqliteCursor final : public Cursor {
public:
    SqliteCursor(sqlite3* db, sqlite3_stmt* st, int firstStep, TextCache* texts) : db_(db), st_(st), texts_(texts) {
        const int n = sqlite3_column_count(st);
        kinds_.reserve(n);
        for (int i = 0; i < n; ++i) kinds_.push_back(kindOf(sqlite3_column_decltype(st, i)));
        eof_ = firstStep != SQLITE_ROW;
    }
    ~SqliteCursor() override { sqlite3_finalize(st_); }

    int fieldCount() const override { return static_cast<int>(kinds_.size()); }
    QString fieldName(int i) const override {
        if (names_.empty()) {  // read when first asked for: reading all rows needs none
            names_.reserve(kinds_.size());
            for (int k = 0; k < fieldCount(); ++k) names_.push_back(QString::fromUtf8(sqlite3_column_name(st_, k)));
        }
        return names_[static_cast<size_t>(i)];
    }
    bool eof() const override { return eof_; }
    Variant value(int i) const override { return readValue(st_, i, kinds_[static_cast<size_t>(i)]); }
    void moveNext() override { step(); }
    void moveFirst() override {
        sqlite3_reset(st_);
        step();
    }
    DataMatrix fetchRows(int maxRows) override {
        const int fields = fieldCount();
        std::vector<TextCache::Column> columns(static_cast<size_t>(fields), TextCache::Column(texts_));
        return collectRows(
            fields, maxRows, [this] { return eof_; },
            [&](std::vector<Variant>& cells) {
                for (int f = 0; f < fields; ++f) {
                    const ColKind kind = kinds_[static_cast<size_t>(f)];
                    cells.push_back(readValue(st_, f, kind, kind == ColKind::Text ? &columns[static_cast<size_t>(f)] : nullptr));
                }
            },
            [this] { step(); });
    }

private:
    void step() {
        const int rc = sqlite3_step(st_);
        if (rc == SQLITE_ROW) {
            eof_ = false;
        } else if (rc == SQLITE_DONE) {
            eof_ = true;
        } else {
            eof_ = true;
            raise(db_, rc);
        }
    }

    sqlite3* db_;
    sqlite3_stmt* st_;
    TextCache* texts_;  // the connection's; a cursor never outlives its connection
    mutable std::vector<QString> names_;
    std::vector<ColKind> kinds_;
    bool eof_ = true;
};

// Idle connections kept for the next Open of the same files, as the server's provider pools
// its sessions: opening the files and reading their schema costs more than a short query.
// What a connection keeps from one statement to the next: the columns of INSERTs without a
// column list, the translations of the statements it ran last (the program repeats its
// statements) and the short texts it read.
class TranslationCache {
public:
    const QByteArray* find(const QString& sql) {
        const size_t h = qHash(sql);
        for (size_t i = 0; i < entries_.size(); ++i) {
            if (entries_[i].hash == h && entries_[i].sql == sql) {
                if (i > 0) std::rotate(entries_.begin(), entries_.begin() + static_cast<std::ptrdiff_t>(i),
                                       entries_.begin() + static_cast<std::ptrdiff_t>(i) + 1);
                return &entries_.front().translated;
            }
        }
        return nullptr;
    }
    const QByteArray& add(const QString& sql, QByteArray translated) {
        if (entries_.size() == kSize) entries_.pop_back();
        entries_.insert(entries_.begin(), Entry{qHash(sql), sql, std::move(translated)});
        return entries_.front().translated;
    }

private:
    static constexpr size_t kSize = 16;
    struct Entry {
        size_t hash;
        QString sql;
        QByteArray translated;
    };
    std::vector<Entry> entries_;  // the most recently used first
};

// @@IDENTITY as the server keeps it: the last identity value made on the connection. SQLite's
// last rowid also moves on an insert into a table without an identity column; the inserts
// are noted as they happen and, once their statement is done, those into a table with an
// identity column (INTEGER PRIMARY KEY AUTOINCREMENT) set the value.
struct IdentityState {
    std::optional<sqlite3_int64> last;  // none made on this connection yet; 0 is a value
    struct Insert {
        std::string schema;
        std::string table;
        sqlite3_int64 rowid;
    };
    std::vector<Insert> pending;  // the last insert into each table, in order
    QHash<QString, bool> identityTables;

    static void onChange(void* self, int op, const char* schema, const char* table, sqlite3_int64 rowid) {
        if (op != SQLITE_INSERT) return;
        auto& pending = static_cast<IdentityState*>(self)->pending;
        if (!pending.empty() && pending.back().table == table && pending.back().schema == schema) {
            pending.back().rowid = rowid;
            return;
        }
        std::erase_if(pending, [&](const Insert& i) { return i.table == table && i.schema == schema; });
        pending.push_back(Insert{schema, table, rowid});
    }
    static void value(sqlite3_context* ctx, int, sqlite3_value**) {
        const std::optional<sqlite3_int64> last = static_cast<IdentityState*>(sqlite3_user_data(ctx))->last;
        if (last)
            sqlite3_result_int64(ctx, *last);
        else
            sqlite3_result_null(ctx);
    }
};

struct ConnectionCaches {
    std::unique_ptr<IdentityState> identity = std::make_unique<IdentityState>();  // stays put when moved
    QHash<QString, QStringList> insertColumns;
    TranslationCache translations;
    TextCache texts;
};

struct IdleConnection {
    QString key;
    sqlite3* db;
    ConnectionCaches caches;
};

class ConnectionPool {
public:
    ~ConnectionPool() {
        for (IdleConnection& c : idle_) sqlite3_close_v2(c.db);
    }
    bool take(const QString& key, IdleConnection& out) {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto it = idle_.rbegin(); it != idle_.rend(); ++it) {
            if (it->key == key) {
                out = std::move(*it);
                idle_.erase(std::next(it).base());
                return true;
            }
        }
        return false;
    }
    void put(IdleConnection c) {
        std::lock_guard<std::mutex> lock(mutex_);
        idle_.push_back(std::move(c));
        if (idle_.size() > kMaxIdle) {
            sqlite3_close_v2(idle_.front().db);
            idle_.erase(idle_.begin());
        }
    }

private:
    static constexpr size_t kMaxIdle = 8;
    std::mutex mutex_;
    std::vector<IdleConnection> idle_;
};

ConnectionPool& pool() {
    static ConnectionPool p;
    return p;
}

class SqliteSession final : public Session {
public:
    SqliteSession(sqlite3* db, const QString& mainName, QString poolKey, ConnectionCaches caches = {})
        : db_(db),
          poolKey_(std::move(poolKey)),
          translator_(mainName, [this](const QString& schema, const QString& table) {
              return this->insertColumns(schema, table);
          }),
          caches_(std::move(caches)) {}
    ~SqliteSession() override {
        // A transaction left open is rolled back; a connection with nothing running goes back
        // to the pool.
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        if (!poolKey_.isEmpty() && sqlite3_get_autocommit(db_) && !sqlite3_next_stmt(db_, nullptr))
            pool().put(IdleConnection{poolKey_, db_, std::move(caches_)});
        else
            sqlite3_close_v2(db_);
    }

    std::unique_ptr<Cursor> execute(const QString& sql, int timeoutSeconds) override {
        setCommandTimeout(timeoutSeconds);
        const QByteArray* cached = caches_.translations.find(sql);
        const QByteArray& text = cached ? *cached : caches_.translations.add(sql, translator_.translate(sql).toUtf8());
        // SQLite reads a statement only up to a NUL (one inside a text literal is rewritten
        // as data by the translation): the rest would be lost, or never read at all.
        if (std::memchr(text.constData(), 0, static_cast<size_t>(text.size())))
            raiseStatementError(QStringLiteral("unrecognized token: a NUL character outside a text literal"));
        const char* p = text.constData();
        const char* end = p + text.size();
        std::unique_ptr<Cursor> result;
        while (p < end) {
            sqlite3_stmt* st = nullptr;
            const char* tail = nullptr;
            const int rc = sqlite3_prepare_v2(db_, p, static_cast<int>(end - p), &st, &tail);
            if (rc != SQLITE_OK) raise(db_, rc);
            if (tail <= p && !st) raiseStatementError(QStringLiteral("the statement could not be read to its end"));
            p = tail;
            if (!st) continue;  // only blanks or comments
            const int first = sqlite3_step(st);
            noteIdentity(first == SQLITE_ROW || first == SQLITE_DONE);
            if (first != SQLITE_ROW && first != SQLITE_DONE) {
                sqlite3_finalize(st);
                raise(db_, first);
            }
            if (sqlite3_column_count(st) > 0) {
                result = std::make_unique<SqliteCursor>(db_, st, first, &caches_.texts);
            } else {
                sqlite3_finalize(st);
                result.reset();
            }
        }
        return result;
    }

    // The write lock is taken at the begin (waiting through the busy time-out) when the
    // transaction must keep what it reads or is meant to write; later, once it has read,
    // SQLite could not wait for it.
    void begin(int isolationLevel, bool writes) override {
        exec(isolationLevel >= adXactRepeatableRead || writes ? "BEGIN IMMEDIATE" : "BEGIN");
    }
    void commit() override { exec("COMMIT"); }
    void rollback() override { exec("ROLLBACK"); }
    void setCommandTimeout(int seconds) override {
        if (seconds != timeout_) {
            timeout_ = seconds;
            sqlite3_busy_timeout(db_, seconds > 0 ? seconds * 1000 : INT_MAX);
        }
    }

    void setPoolKey(const QString& key) { poolKey_ = key; }

    // Once per connection: ZQW_IDENTITY() and the insert notes behind it.
    void installIdentity() {
        IdentityState* state = caches_.identity.get();
        sqlite3_update_hook(db_, &IdentityState::onChange, state);
        sqlite3_create_function(db_, "ZQW_IDENTITY", 0, SQLITE_UTF8, state, &IdentityState::value, nullptr, nullptr);
    }

    void exec(const char* sql) {
        const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) raise(db_, rc);
    }

    // Puts a database in WAL mode, where readers and the writer do not block each other (the
    // demo maker leaves its databases so, and then this changes nothing). Switching a database
    // in another mode needs the file to itself, and SQLite does not wait for that through the
    // busy time-out when another program opens the file at the same moment: the switch is
    // tried again until the time-out has passed.
    void usaWal(const char* schema) {
        const QByteArray pragma = QByteArray("PRAGMA ") + schema + ".journal_mode=WAL";
        const QDeadlineTimer plazo =
            timeout_ > 0 ? QDeadlineTimer(std::chrono::seconds(timeout_)) : QDeadlineTimer(QDeadlineTimer::Forever);
        for (;;) {
            const int rc = sqlite3_exec(db_, pragma.constData(), nullptr, nullptr, nullptr);
            if (rc == SQLITE_OK) return;
            if ((rc & 0xFF) != SQLITE_BUSY || plazo.hasExpired()) raise(db_, rc);
            sqlite3_sleep(10);
        }
    }

private:
    [[noreturn]] void raiseStatementError(const QString& message) {
        const QString state = QStringLiteral("42000");
        throw KepError(errorNumberForState(state, 0, false), message, kSource,
                       {ProviderError{message, SQLITE_ERROR, kSource, state}});
    }

    // After a statement has run (or failed): its inserts into identity tables set @@IDENTITY.
    void noteIdentity(bool succeeded) {
        IdentityState& id = *caches_.identity;
        if (id.pending.empty()) return;
        std::vector<IdentityState::Insert> inserts;
        inserts.swap(id.pending);
        if (!succeeded) return;
        for (const IdentityState::Insert& i : inserts)
            if (hasIdentity(QString::fromUtf8(i.schema), QString::fromUtf8(i.table))) id.last = i.rowid;
    }

    // The DDL of a table of the main ("") or an attached database says AUTOINCREMENT.
    bool autoincrementTable(const QString& schema, const QString& table) {
        const QString prefix = schema.isEmpty() ? QString() : u'"' + QString(schema).replace(u'"', QStringLiteral("\"\"")) + QStringLiteral("\".");
        const QString ddl = QStringLiteral("SELECT sql FROM ") + prefix +
                            QStringLiteral("sqlite_master WHERE type='table' AND lower(name)=lower(?1)");
        sqlite3_stmt* st = nullptr;
        bool autoincrement = false;
        if (sqlite3_prepare_v2(db_, ddl.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK) {
            const QByteArray name = table.toUtf8();
            sqlite3_bind_text(st, 1, name.constData(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(st) == SQLITE_ROW)
                autoincrement = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)))
                                    .toUpper()
                                    .contains("AUTOINCREMENT");
        }
        sqlite3_finalize(st);
        return autoincrement;
    }

    bool hasIdentity(const QString& schema, const QString& table) {
        const QString key = (schema + u'.' + table).toLower();
        auto& known = caches_.identity->identityTables;
        auto it = known.constFind(key);
        if (it != known.constEnd()) return *it;
        const bool identity = autoincrementTable(schema, table);
        known.insert(key, identity);
        return identity;
    }

    // The columns an INSERT without a column list fills: all but the identity column (an
    // INTEGER PRIMARY KEY AUTOINCREMENT); empty when the table has none.
    QStringList insertColumns(const QString& schema, const QString& table) {
        const QString key = (schema + u'.' + table).toLower();
        auto it = caches_.insertColumns.constFind(key);
        if (it != caches_.insertColumns.constEnd()) return *it;
        const QString prefix = schema.isEmpty() ? QString() : u'"' + QString(schema).replace(u'"', QStringLiteral("\"\"")) + QStringLiteral("\".");
        const QString quoted = u'"' + QString(table).replace(u'"', QStringLiteral("\"\"")) + u'"';
        QStringList cols;
        int identity = 0;
        int keys = 0;
        sqlite3_stmt* st = nullptr;
        const bool autoincrement = hasIdentity(schema, table);
        const QString pragma = QStringLiteral("PRAGMA ") + prefix + QStringLiteral("table_info(") + quoted + u')';
        if (autoincrement && sqlite3_prepare_v2(db_, pragma.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW) {
                const QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
                const QString type = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 2)));
                const int pk = sqlite3_column_int(st, 5);
                if (pk > 0) ++keys;
                if (pk == 1 && type.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0)
                    identity = cols.size() + 1;
                cols << name;
            }
        }
        sqlite3_finalize(st);
        if (identity > 0 && keys == 1)
            cols.removeAt(identity - 1);
        else
            cols.clear();
        caches_.insertColumns.insert(key, cols);
        return cols;
    }

    sqlite3* db_;
    QString poolKey_;
    TSqlTranslator translator_;
    ConnectionCaches caches_;
    int timeout_ = -1;
};

// Which file a path names right now, so that a file replaced since a connection was pooled is
// never read through the old one; empty when the path names no regular file.
QString fileIdentity(const QString& path) {
#ifdef Q_OS_UNIX
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return QString();
    return QString::number(st.st_dev) + u':' + QString::number(st.st_ino);
#else
    const QFileInfo info(path);
    if (!info.isFile()) return QString();
    return QString::number(info.birthTime().toMSecsSinceEpoch());
#endif
}

QString fileUri(const QString& path) {
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded) +
           QStringLiteral("?mode=rw");
}

}  // namespace

std::unique_ptr<Session> openSqliteSession(const ConnectionSettings& s, int commandTimeout) {
    const QString folder = s.folder;
    const QString mainPath = QDir(folder).filePath(s.database + QStringLiteral(".db"));
    const QString mainIdentity = s.database.isEmpty() ? QString() : fileIdentity(mainPath);
    if (mainIdentity.isEmpty()) {
        const QString message = QStringLiteral("Cannot open database \"%1\" in \"%2\".").arg(s.database, folder);
        throw KepError(KepError::kGeneralFailure, message, kSource,
                       {ProviderError{message, SQLITE_CANTOPEN, kSource, QStringLiteral("08001")}});
    }
    const QString vorn = QDir(folder).filePath(QStringLiteral("ZQW_VORN.db"));
    const QString vornIdentity = s.database.compare(QLatin1String("ZQW_VORN"), Qt::CaseInsensitive) != 0
                                     ? fileIdentity(vorn)
                                     : QString();
    const bool attachVorn = !vornIdentity.isEmpty();
    const QString key = (QDir::isAbsolutePath(mainPath) ? mainPath : QFileInfo(mainPath).absoluteFilePath()) + u'|' +
                        mainIdentity + u'|' + vornIdentity;
    IdleConnection idle;
    if (pool().take(key, idle)) {
        idle.caches.identity->last.reset();  // a new connection has made no identity value
        auto session = std::make_unique<SqliteSession>(idle.db, s.database, key, std::move(idle.caches));
        session->setCommandTimeout(commandTimeout);
        return session;
    }
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(fileUri(mainPath).toUtf8().constData(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        try {
            raise(db, rc, mainPath);
        } catch (...) {
            sqlite3_close_v2(db);
            throw;
        }
    }
    registerSqliteExtensions(db);
    auto session = std::make_unique<SqliteSession>(db, s.database, QString());
    session->installIdentity();
    session->setCommandTimeout(commandTimeout);
    session->usaWal("main");
    // Pages read in place from the mapped file rather than copied through read calls: a search
    // scans the whole product table.
    session->exec("PRAGMA mmap_size=268435456");
    if (attachVorn) {
        const QByteArray attach = "ATTACH DATABASE '" + fileUri(vorn).replace(u'\'', QStringLiteral("''")).toUtf8() +
                                  "' AS ZQW_VORN";
        session->exec(attach.constData());
        session->usaWal("ZQW_VORN");
    }
    session->setPoolKey(key);  // set up: from now on it may be reused
    return session;
}

}  // namespace db
