#include "db/connectionstring.h"

namespace db {

QMap<QString, QString> parseConnectionString(const QString& s) {
    QMap<QString, QString> out;
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n) {
        const qsizetype eq = s.indexOf(u'=', i);
        const qsizetype semi = s.indexOf(u';', i);
        if (eq < 0 || (semi >= 0 && semi < eq)) {  // an item without "=": skipped
            if (semi < 0) break;
            i = semi + 1;
            continue;
        }
        const QString key = s.mid(i, eq - i).trimmed().toLower();
        qsizetype j = eq + 1;
        while (j < n && s.at(j) == u' ') ++j;
        QString value;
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
        if (!key.isEmpty()) out.insert(key, value);
    }
    return out;
}

ConnectionSettings connectionSettings(const QString& connectionString) {
    const QMap<QString, QString> items = parseConnectionString(connectionString);
    const QMap<QString, QString> ext = parseConnectionString(items.value(QStringLiteral("extended properties")));
    ConnectionSettings s;
    QString source = items.value(QStringLiteral("data source"));
    if (source.isEmpty()) source = ext.value(QStringLiteral("server"));
    if (source.isEmpty()) source = items.value(QStringLiteral("server"));
    const qsizetype comma = source.lastIndexOf(u',');
    s.server = comma < 0 ? source : source.left(comma);
    s.port = comma < 0 ? QString() : source.mid(comma + 1).trimmed();
    if (s.server.startsWith(QLatin1String("sqlite:"), Qt::CaseInsensitive)) {
        s.sqlite = true;
        s.folder = s.server.mid(7);
    }
    s.database = ext.value(QStringLiteral("database"), items.value(QStringLiteral("initial catalog")));
    s.user = items.value(QStringLiteral("user id"));
    s.password = items.value(QStringLiteral("password"));
    s.workstation = items.value(QStringLiteral("workstation id"));
    s.packetSize = items.value(QStringLiteral("packet size"));
    const QString trusted = ext.value(QStringLiteral("trusted_connection")).toLower();
    const QString integrated = items.value(QStringLiteral("integrated security")).toLower();
    s.integrated = trusted == u"yes" || trusted == u"true" || integrated == u"sspi" || integrated == u"true";
    return s;
}

namespace {

QString odbcValue(const QString& v) {
    if (!v.contains(u';') && !v.contains(u'{') && !v.contains(u'}') && v.trimmed() == v) return v;
    QString e = v;
    e.replace(u'}', QStringLiteral("}}"));
    return u'{' + e + u'}';
}

}  // namespace

QString odbcConnectionString(const ConnectionSettings& s) {
    QString out = QStringLiteral("DRIVER={FreeTDS};SERVER=") + odbcValue(s.server) + u';';
    if (!s.port.isEmpty()) out += QStringLiteral("PORT=") + odbcValue(s.port) + u';';
    if (!s.database.isEmpty()) out += QStringLiteral("DATABASE=") + odbcValue(s.database) + u';';
    if (s.integrated) {
        out += QStringLiteral("Trusted_Connection=Yes;");
    } else {
        out += QStringLiteral("UID=") + odbcValue(s.user) + u';';
        out += QStringLiteral("PWD=") + odbcValue(s.password) + u';';
    }
    if (!s.workstation.isEmpty()) out += QStringLiteral("WSID=") + odbcValue(s.workstation) + u';';
    if (!s.packetSize.isEmpty()) out += QStringLiteral("PacketSize=") + odbcValue(s.packetSize) + u';';
    return out;
}

}  // namespace db
