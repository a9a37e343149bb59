#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

namespace db {

// What a connection string of the program names, whichever backend serves it.
struct ConnectionSettings {
    bool sqlite = false;  // Data Source=sqlite:<folder>,<port>
    QString folder;       // sqlite: the folder of <Database>.db and ZQW_VORN.db
    QString server;
    QString port;
    QString database;
    QString user;
    QString password;
    QString workstation;
    QString packetSize;
    bool integrated = false;  // Windows-integrated login: no user and password
    bool encrypt = false;     // "Use Encryption for Data"
};

// Splits "key=value;..." (keys lower-cased and trimmed; a double-quoted value may hold
// semicolons and loses its quotes).
QMap<QString, QString> parseConnectionString(const QString& s);

// Reads the provider connection string the program builds, including the database and
// server inside the quoted "Extended Properties".
ConnectionSettings connectionSettings(const QString& connectionString);

// Of the installed ODBC drivers, the one for SQL Server: the newest Microsoft driver ("ODBC
// Driver 18 for SQL Server", then 17 and older, then the old "SQL Server"), else FreeTDS. With
// none of them installed, the one the platform is most likely to have.
QString sqlServerDriver(const QStringList& installed);

// The ODBC connection string for `driver` with the same settings. The packet size is not in
// it: the session sets it as a connection attribute.
QString odbcConnectionString(const ConnectionSettings& s, const QString& driver = QStringLiteral("FreeTDS"));

}  // namespace db
