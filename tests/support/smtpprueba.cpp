/*
 * Runs a Python SMTP server as a child process for a test and reads back what it stored. The
 * constructor starts the script with a temporary folder, user and password, and reads the port
 * from its first output line. It then points the program at the server through ZQW_SMTP_PORT and
 * ZQW_SMTP_CAFILE; the destructor restores those variables and stops the process. Each message the
 * server takes is read back from a numbered JSON file in that folder.
 */
#include "smtpprueba.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>

#include <algorithm>

namespace {

// Debian's Python, where python3-aiosmtpd is installed, before any other on the path; on
// Windows the name python.org's installer puts on the path.
QString python() {
#ifdef Q_OS_WIN
    return QStringLiteral("python");
#else
    if (QFile::exists(QStringLiteral("/usr/bin/python3"))) return QStringLiteral("/usr/bin/python3");
    return QStringLiteral("python3");
#endif
}

}  // namespace

QString SmtpPrueba::Recibido::cabecera(const QString& nombre) const {
    for (const auto& [k, v] : cabeceras)
        if (k.compare(nombre, Qt::CaseInsensitive) == 0) return v;
    return QString();
}

// cabecerasLeidas runs parallel to cabeceras, so the index of the first matching name picks the
// decoded value.
QString SmtpPrueba::Recibido::cabeceraLeida(const QString& nombre) const {
    for (qsizetype i = 0; i < cabeceras.size(); ++i)
        if (cabeceras[i].first.compare(nombre, Qt::CaseInsensitive) == 0) return cabecerasLeidas.value(i);
    return QString();
}

bool SmtpPrueba::Recibido::tieneCabecera(const QString& nombre) const {
    return std::any_of(cabeceras.begin(), cabeceras.end(),
                       [&](const auto& c) { return c.first.compare(nombre, Qt::CaseInsensitive) == 0; });
}

SmtpPrueba::SmtpPrueba(const QString& usuario, const QString& clave) {
    if (!dir_.isValid()) {
        error_ = QStringLiteral("no temporary folder");
        return;
    }
    // Only standard output is read here; the server's error output goes straight to the test's
    // own.
    proceso_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Ten minutes at most, whatever happens to the test.
    proceso_.start(python(), {QStringLiteral(ZQW_SMTPSERVER_SCRIPT), dir_.path(), usuario, clave,
                              QStringLiteral("600")});
    if (!proceso_.waitForStarted(10000)) {
        error_ = QStringLiteral("python3 did not start: ") + proceso_.errorString();
        return;
    }
    QByteArray salida;
    while (!salida.contains('\n') && proceso_.waitForReadyRead(30000)) salida += proceso_.readAllStandardOutput();
    if (!salida.startsWith("PORT ")) {
        error_ = QStringLiteral("the SMTP server did not start: ") + QString::fromUtf8(salida);
        return;
    }
    // A line "PORT 40123\n" gives mid(5) "40123\n", which is trimmed to 40123.
    puerto_ = salida.mid(5).trimmed().toInt();
    // Whether each variable was set is kept apart from its value, so an unset variable is unset
    // again rather than left empty.
    habiaPuerto_ = qEnvironmentVariableIsSet("ZQW_SMTP_PORT");
    habiaCa_ = qEnvironmentVariableIsSet("ZQW_SMTP_CAFILE");
    puertoAntes_ = qgetenv("ZQW_SMTP_PORT");
    caAntes_ = qgetenv("ZQW_SMTP_CAFILE");
    qputenv("ZQW_SMTP_PORT", QByteArray::number(puerto_));
    qputenv("ZQW_SMTP_CAFILE", QFile::encodeName(archivoCa()));
}

SmtpPrueba::~SmtpPrueba() {
    // The variables were changed only once a port was read, so only then are they put back.
    if (puerto_ > 0) {
        if (habiaPuerto_) qputenv("ZQW_SMTP_PORT", puertoAntes_); else qunsetenv("ZQW_SMTP_PORT");
        if (habiaCa_) qputenv("ZQW_SMTP_CAFILE", caAntes_); else qunsetenv("ZQW_SMTP_CAFILE");
    }
    if (proceso_.state() != QProcess::NotRunning) {
        proceso_.closeWriteChannel();  // the server ends when its input closes
        if (!proceso_.waitForFinished(5000)) {
            proceso_.kill();
            proceso_.waitForFinished(2000);
        }
    }
}

QString SmtpPrueba::archivoCa() const { return dir_.filePath(QStringLiteral("ca.pem")); }

QList<SmtpPrueba::Recibido> SmtpPrueba::recibidos() const {
    QList<Recibido> lista;
    for (int n = 1;; ++n) {
        // Files are numbered from 1, and the first number with no file ends the list.
        QFile f(dir_.filePath(QStringLiteral("mail-%1.json").arg(n)));
        if (!f.open(QIODevice::ReadOnly)) break;
        const QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
        Recibido r;
        r.de = o.value("mail_from").toString();
        for (const QJsonValue& v : o.value("rcpt_tos").toArray()) r.para << v.toString();
        r.login = o.value("login").toString();
        // The raw message and the body travel as base64 in the JSON and come back as bytes.
        r.crudo = QByteArray::fromBase64(o.value("raw").toString().toLatin1());
        r.asunto = o.value("subject").toString();
        for (const QJsonValue& v : o.value("headers").toArray()) {
            // Each header is a triple: the name, the value as it arrived and the decoded value.
            r.cabeceras.append({v.toArray().at(0).toString(), v.toArray().at(1).toString()});
            r.cabecerasLeidas.append(v.toArray().at(2).toString());
        }
        r.charset = o.value("charset").toString();
        r.cuerpo = QByteArray::fromBase64(o.value("body").toString().toLatin1());
        lista << r;
    }
    return lista;
}

int SmtpPrueba::puertoLibre() {
    QTcpServer s;
    // Gives 1 when no port can be bound.
    if (!s.listen(QHostAddress::LocalHost, 0)) return 1;
    return s.serverPort();  // closed again when s goes
}
