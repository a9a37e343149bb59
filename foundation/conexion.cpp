/*
 * Builds the OLE DB connection strings of the main database by plain concatenation; both end in
 * the same tail of fixed provider options.
 */
#include "conexion.h"

#include "utiles.h"

namespace {

// Calls utiles().NombrePC() on every call, so the Workstation ID is whatever that returns when the
// string is built, upper-cased.
QString tail() {
    return QStringLiteral(
               "Use Procedure for Prepare=1;Auto Translate=True;Packet Size=4096;Workstation ID=") +
           utiles().NombrePC().toUpper() +
           QStringLiteral(
               ";Use Encryption for Data=False;Tag with column collation when possible=False");
}

}  // namespace

Variant ArmaConexion(const QString& servidor, const QString& base, const QString& clave,
                     const QString& puerto, const QString& usuario) {
    return Variant(QStringLiteral("Provider=SQLOLEDB.1;Password=") + clave +
                   QStringLiteral(";User ID=") + usuario + QStringLiteral(";Data Source=") +
                   servidor + u',' + puerto + QStringLiteral(";Extended Properties=\"Database=") +
                   base + QStringLiteral("\";Network Library=DBMSSOCN;") + tail());
}

QString ArmaConexionNT(const QString& servidor, const QString& base) {
    return QStringLiteral("Provider=SQLOLEDB.1;Extended Properties=\"Server=") + servidor +
           QStringLiteral(";Database=") + base + QStringLiteral(";Trusted_Connection=yes\";") +
           tail();
}
