#pragma once

#include "variant.h"

#include <QString>

struct sqlite3;

namespace db {

// The collation that text columns of the SQLite databases declare (COLLATE ZQW_CI_AS). It
// compares as SQL Server's usual Spanish/Latin collations do: letter case ignored (accented
// capitals included, "Á" = "á"), accents significant ("a" <> "á", "á" sorting between "a"
// and "b"), trailing blanks ignored. The same rule is also installed under the name NOCASE.
inline constexpr const char* kTextCollation = "ZQW_CI_AS";

// Installs on a connection everything the translated statements call: the collation above,
// LIKE with SQL Server's wildcards (% _ [set] [^set]) under the same case rule, GETDATE(),
// ZQW_DATE, ZQW_DATETIME, ZQW_CONVERT and sumadescu. Anything that writes one of our
// databases (the demo maker included) must open it through this, or the indexes on text
// columns would be built with another order.
void registerSqliteExtensions(sqlite3* db);

// Date-times are stored as text in the form the program's literals write: "yyyymmdd
// HH:mm:ss". Reads that form, "yyyymmdd", and ISO "yyyy-mm-dd[ HH:mm[:ss]]".
bool parseStoredDate(const char* text, int length, DateTime& out);
QString storedDateText(DateTime d);

// Compares two UTF-8 texts by the collation's rule (<0, 0, >0). Equal leading bytes are
// passed over in one step.
int compareText(const char* a, int alen, const char* b, int blen);
// The same rule, always character by character (for proving the one above).
int compareTextGeneral(const char* a, int alen, const char* b, int blen);

// SQL Server's LIKE on UTF-8 texts under the collation's case rule. An ASCII pattern without
// "[" (what a search box gives) takes a fast path with the same answers.
bool likeMatch(const char* pattern, int plen, const char* text, int tlen, char32_t escape = 0);
// The same rule, always by the general path (for proving the fast one).
bool likeMatchGeneral(const char* pattern, int plen, const char* text, int tlen, char32_t escape = 0);

}  // namespace db
