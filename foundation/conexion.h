#pragma once

#include <QString>

#include "variant.h"

// OLE DB connection strings of the main database, written byte for byte as the provider
// expects them. Arguments are written unchanged (no trimming, quoting or escaping); the
// workstation id is the computer name upper-cased.

// SQL Server login: "...;Data Source=servidor,puerto;..." (the comma is written even for an
// empty port).
Variant ArmaConexion(const QString& servidor, const QString& base, const QString& clave,
                     const QString& puerto, const QString& usuario);

// Windows-integrated login: server and database only inside the extended properties.
QString ArmaConexionNT(const QString& servidor, const QString& base);
