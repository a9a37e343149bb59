#pragma once

#include "db/backend.h"

#include <QStringList>

#include <memory>

namespace db {

struct ConnectionSettings;

// Connects through the ODBC driver manager with a complete ODBC connection string;
// statements pass unchanged.
std::unique_ptr<Session> openOdbcSession(const QString& odbcConnectionString, int commandTimeout);

// Connects to SQL Server with the settings of the program's connection string, through the
// best SQL Server driver installed; the packet size is set as the connection's attribute.
std::unique_ptr<Session> openSqlServerSession(const ConnectionSettings& settings, int commandTimeout);

// The names of the drivers the ODBC driver manager knows, in its order.
QStringList installedOdbcDrivers();

}  // namespace db
