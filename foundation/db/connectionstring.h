#pragma once

#include <QMap>
#include <QString>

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
};

// Splits "key=value;..." (keys lower-cased and trimmed; a double-quoted value may hold
// semicolons and loses its quotes).
QMap<QString, QString> parseConnectionString(const QString& s);

// Reads the provider connection string the program builds, including the database and
// server inside the quoted "Extended Properties".
ConnectionSettings connectionSettings(const QString& connectionString);

// The ODBC connection string for the FreeTDS driver with the same settings.
QString odbcConnectionString(const ConnectionSettings& s);

}  // namespace db
