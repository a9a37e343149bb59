// A loadable extension for the sqlite3 shell: the collation and functions the translated
// statements call, so that the shell runs them as the program does (".load ./libzqwext").

#include "db/sqlitefunctions.h"

#include <sqlite3.h>

extern "C" __attribute__((visibility("default"))) int sqlite3_zqwext_init(sqlite3* db, char**,
                                                                          const void*) {
    db::registerSqliteExtensions(db);
    return SQLITE_OK;
}
