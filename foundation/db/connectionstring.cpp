/*
 * Turns the program's connection strings into settings, and settings into an ODBC string for SQL
 * Server. parseConnectionString splits "key=value;" items into lowercase keys and possibly quoted
 * values. connectionSettings reads both the top level and the nested Extended Properties string.
 * sqlServerDriver picks a driver from the installed names, and odbcConnectionString combines it
 * with the settings, bracing values where ODBC needs it.
 */
#include "db/connectionstring.h"

#include <QRegularExpression>

namespace db {

// Keys are trimmed and lowercased, and a repeated key keeps its last value. Example: "Data Source
// = srv ;Password='a;b'" gives data source "srv" and password "a;b".
QMap<QString, QString> parseConnectionString(const QString& s) {
    QMap<QString, QString> out;
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n) {
        const qsizetype eq = s.indexOf(u'=', i);
        const qsizetype semi = s.indexOf(u';', i);
        // When no '=' comes before the next ';', the item is skipped; when there is no ';' either,
        // parsing stops.
        if (eq < 0 || (semi >= 0 && semi < eq)) {  // an item without "=": skipped
            if (semi < 0) break;
            i = semi + 1;
            continue;
        }
        const QString key = s.mid(i, eq - i).trimmed().toLower();
        qsizetype j = eq + 1;
        while (j < n && s.at(j) == u' ') ++j;
        QString value;
        // Either quote character opens a value, and a doubled quote inside stands for one: 'it''s'
        // gives it's. Text after the closing quote up to ';' is dropped, and an unclosed quote
        // runs to the end of the string.
        if (j < n && (s.at(j) == u'"' || s.at(j) == u'\'')) {
            const QChar q = s.at(j);
            ++j;
            while (j < n) {
                if (s.at(j) == q) {
                    if (j + 1 < n && s.at(j + 1) == q) {
                        value += q;
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                value += s.at(j++);
            }
            const qsizetype end = s.indexOf(u';', j);
            i = end < 0 ? n : end + 1;
        } else {
            const qsizetype end = s.indexOf(u';', j);
            value = s.mid(j, (end < 0 ? n : end) - j).trimmed();
            i = end < 0 ? n : end + 1;
        }
        // An item with an empty key, such as "=x", is dropped.
        if (!key.isEmpty()) out.insert(key, value);
    }
    return out;
}

ConnectionSettings connectionSettings(const QString& connectionString) {
    const QMap<QString, QString> items = parseConnectionString(connectionString);
    // Extended Properties holds a connection string of its own, usually quoted, and is parsed the
    // same way.
    const QMap<QString, QString> ext = parseConnectionString(items.value(QStringLiteral("extended properties")));
    ConnectionSettings s;
    QString source = items.value(QStringLiteral("data source"));
    if (source.isEmpty()) source = ext.value(QStringLiteral("server"));
    if (source.isEmpty()) source = items.value(QStringLiteral("server"));
    // The last comma splits off the port: "sqlite:C:/data,1433" gives folder "C:/data" and port
    // "1433"; mid(7) removes the seven characters of "sqlite:".
    const qsizetype comma = source.lastIndexOf(u',');
    s.server = comma < 0 ? source : source.left(comma);
    s.port = comma < 0 ? QString() : source.mid(comma + 1).trimmed();
    if (s.server.startsWith(QLatin1String("sqlite:"), Qt::CaseInsensitive)) {
        s.sqlite = true;
        s.folder = s.server.mid(7);
    }
    // The extended Database wins over Initial Catalog.
    s.database = ext.value(QStringLiteral("database"), items.value(QStringLiteral("initial catalog")));
    s.user = items.value(QStringLiteral("user id"));
    s.password = items.value(QStringLiteral("password"));
    s.workstation = items.value(QStringLiteral("workstation id"));
    s.packetSize = items.value(QStringLiteral("packet size"));
    const QString trusted = ext.value(QStringLiteral("trusted_connection")).toLower();
    const QString integrated = items.value(QStringLiteral("integrated security")).toLower();
    s.integrated = trusted == u"yes" || trusted == u"true" || integrated == u"sspi" || integrated == u"true";
    s.encrypt = items.value(QStringLiteral("use encryption for data")).toLower() == u"true";
    return s;
}

namespace {

QString odbcValue(const QString& v) {
    // A value is braced when it holds ';', '{' or '}' or has outer spaces, and its closing braces
    // are doubled: "a;b}" becomes "{a;b}}}".
    if (!v.contains(u';') && !v.contains(u'{') && !v.contains(u'}') && v.trimmed() == v) return v;
    QString e = v;
    e.replace(u'}', QStringLiteral("}}"));
    return u'{' + e + u'}';
}

}  // namespace

QString sqlServerDriver(const QStringList& installed) {
    // Only the major version is compared, so a name with "13.1" counts as 13 and 18 beats 17. On a
    // tie the first listed name stays, because the comparison is strictly greater.
    static const QRegularExpression numbered(QStringLiteral("^ODBC Driver (\\d+)(?:\\.\\d+)? for SQL Server$"),
                                             QRegularExpression::CaseInsensitiveOption);
    QString best;
    int bestVersion = -1;
    for (const QString& name : installed) {
        const QRegularExpressionMatch m = numbered.match(name);
        if (m.hasMatch() && m.captured(1).toInt() > bestVersion) {
            best = name;
            bestVersion = m.captured(1).toInt();
        }
    }
    if (!best.isEmpty()) return best;
    // The exact names are matched case-insensitively, "SQL Server" before FreeTDS, and the
    // installed spelling is returned.
    for (const char* name : {"SQL Server", "FreeTDS"})
        for (const QString& driver : installed)
            if (driver.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return driver;
#ifdef Q_OS_WIN
    return QStringLiteral("SQL Server");  // part of Windows itself
#else
    return QStringLiteral("FreeTDS");
#endif
}

QString odbcConnectionString(const ConnectionSettings& s, const QString& driver) {
    const bool freeTds = driver.compare(QLatin1String("FreeTDS"), Qt::CaseInsensitive) == 0;
    QString out = QStringLiteral("DRIVER=") + u'{' + driver + QStringLiteral("};SERVER=");
    // FreeTDS takes the port as a keyword of its own; Microsoft's drivers after a comma.
    if (freeTds || s.port.isEmpty())
        out += odbcValue(s.server) + u';';
    else
        out += odbcValue(s.server + u',' + s.port) + u';';
    if (freeTds && !s.port.isEmpty()) out += QStringLiteral("PORT=") + odbcValue(s.port) + u';';
    if (!s.database.isEmpty()) out += QStringLiteral("DATABASE=") + odbcValue(s.database) + u';';
    // Integrated security sends no user or password; otherwise UID and PWD are always written,
    // even when empty.
    if (s.integrated) {
        out += QStringLiteral("Trusted_Connection=Yes;");
    } else {
        out += QStringLiteral("UID=") + odbcValue(s.user) + u';';
        out += QStringLiteral("PWD=") + odbcValue(s.password) + u';';
    }
    if (!s.workstation.isEmpty()) out += QStringLiteral("WSID=") + odbcValue(s.workstation) + u';';
    // Microsoft's newer drivers encrypt unless told not to; the program's string says whether.
    if (!freeTds && !s.encrypt) out += QStringLiteral("Encrypt=no;");
    return out;
}

}  // namespace db
