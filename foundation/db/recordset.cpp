/*
 * Wraps the cursor a connection's session returns for one statement. Open runs it through the
 * connection's guarded call and, only when a row set comes back, attaches itself to that
 * connection. Close and the destructor detach it, and connectionClosed drops the cursor and the
 * link. Every read goes through cursor(), which raises the closed error when there is no cursor,
 * and row reads at end of file raise 3021.
 */
#include "db/recordset.h"

#include "db/backend.h"
#include "db/connection.h"

namespace {

const QString kSource = QStringLiteral("Recordset");

[[noreturn]] void raiseNoRow() {
    throw KepError(3021,
                   QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. "
                                  "Requested operation requires a current record."),
                   kSource);
}

}  // namespace

Recordset::Recordset() = default;

Recordset::~Recordset() {
    if (cn_) cn_->detach(this);
}

void Recordset::Open(const QString& source, Connection& cn, int, int lockType, int) {
    if (cursor_)
        throw KepError(KepError::kObjectOpen,
                       QStringLiteral("Operation is not allowed when the object is open."), kSource);
    if (cn.State() != adStateOpen)
        throw KepError(KepError::kObjectClosed,
                       QStringLiteral("Operation is not allowed when the object is closed."), kSource);
    // A pessimistic lock type takes the locking path; any other runs plainly. A statement without
    // a row set yields null, leaving this closed and unattached.
    cursor_ = cn.guarded([&] {
        db::Session& s = cn.session();
        return lockType == adLockPessimistic ? s.executeLocking(source, cn.CommandTimeout())
                                             : s.execute(source, cn.CommandTimeout());
    });
    if (cursor_) {
        cn_ = &cn;
        cn.attach(this);
    }
}

void Recordset::Close() {
    // Raises when already closed, so a second Close fails.
    cursor();  // closed: 3704
    cursor_.reset();
    if (cn_) cn_->detach(this);
    cn_ = nullptr;
}

void Recordset::connectionClosed() {
    // No detach here: the connection that calls this is closing.
    cursor_.reset();
    cn_ = nullptr;
}

int Recordset::State() const { return cursor_ ? 1 : 0; }

db::Cursor& Recordset::cursor() const {
    if (!cursor_)
        throw KepError(KepError::kObjectClosed,
                       QStringLiteral("Operation is not allowed when the object is closed."), kSource);
    return *cursor_;
}

bool Recordset::Eof() const { return cursor().eof(); }

int Recordset::fieldCount() const { return cursor().fieldCount(); }

int Recordset::fieldIndex(const QString& name) const {
    const db::Cursor& c = cursor();
    for (int i = 0; i < c.fieldCount(); ++i)
        if (c.fieldName(i).compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

Field Recordset::Fields(int index) const {
    const db::Cursor& c = cursor();
    if (index < 0 || index >= c.fieldCount())
        throw KepError(3265,
                       QStringLiteral("Item cannot be found in the collection corresponding to the "
                                      "requested name or ordinal."),
                       kSource);
    if (c.eof()) raiseNoRow();
    return Field(c.fieldName(index), c.value(index));
}

Field Recordset::Fields(const QString& name) const {
    const int i = fieldIndex(name);
    // An unknown name becomes fieldCount(), one past the last index, so the call below raises
    // 3265.
    return Fields(i < 0 ? fieldCount() : i);
}

DataMatrix Recordset::GetRows(int rows) {
    db::Cursor& c = cursor();
    if (c.eof()) raiseNoRow();
    // cn_ is set whenever a cursor exists: Open sets both together and connectionClosed clears
    // both.
    return cn_->guarded([&] { return c.fetchRows(rows); });
}

void Recordset::MoveFirst() {
    db::Cursor& c = cursor();
    cn_->guarded([&] { c.moveFirst(); });
}

void Recordset::MoveNext() {
    db::Cursor& c = cursor();
    if (c.eof()) raiseNoRow();
    cn_->guarded([&] { c.moveNext(); });
}
