#pragma once

#include "db/backend.h"
#include "db/connectionstring.h"

#include <memory>

namespace db {

// Opens <folder>/<database>.db read-write (a missing file is an error, never created),
// attaches <folder>/ZQW_VORN.db as ZQW_VORN when it exists, and translates every statement
// from the program's SQL Server dialect.
std::unique_ptr<Session> openSqliteSession(const ConnectionSettings& settings, int commandTimeout);

}  // namespace db
