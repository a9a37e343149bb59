#pragma once

#include <QDate>
#include <QDateTime>

// The program's one clock: every "now" and "today" of the program reads it (the stamps of
// cart lines, orders and the login log through DateTime::now, GETDATE() of the embedded
// database, the error log, the mail's date, the grid's "today"). It follows the computer's
// clock unless a test has stopped it.
QDateTime Ahora();
QDate Hoy();

// For tests: the clock stands at `instante` (local time) until it is called with a null
// QDateTime, which lets it follow the computer's clock again. A test that compares with
// "today" then sees one date, also when its run crosses midnight. Safe from any thread.
void DetenReloj(const QDateTime& instante);
