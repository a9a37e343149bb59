#pragma once

#include "db/backend.h"

#include <memory>

namespace db {

// Connects through the ODBC driver manager with a complete ODBC connection string;
// statements pass unchanged.
std::unique_ptr<Session> openOdbcSession(const QString& odbcConnectionString, int commandTimeout);

}  // namespace db
