#include "graberror.h"

#include <QDateTime>
#include <QFile>

#include "ansi.h"
#include "globals.h"
#include "reloj.h"
#include "uiservices.h"
#include "version.h"

namespace {

constexpr int kEndExitCode = 0;
constexpr int kLogFailedExitCode = 1;

// A number as the log's provider-error lines print it: a blank in front when it is not
// negative, and a blank after it.
QString printForm(long long n) {
    return (n < 0 ? QString() : QStringLiteral(" ")) + QString::number(n) + u' ';
}

}  // namespace

void GrabaError(const QString& form, const QString& paso, const KepError& e,
                const QList<ProviderError>& cnErrors, const QString& sql, bool terminar,
                const Variant& mostrar) {
    const QString description = e.description();
    const QString number = QString::number(e.number());
    const QString source = e.source();

    const QString when =
        Ahora().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    const QString crlf = QStringLiteral("\r\n");
    QString block;
    block += crlf;
    block += QStringLiteral(" - (%1.%2.%3)")
                 .arg(kVersionMajor)
                 .arg(kVersionMinor)
                 .arg(kVersionRevision) +
             crlf;
    block += when + QStringLiteral(" Form:") + form + QStringLiteral(" Paso:") + paso +
             QStringLiteral("   ") + crlf;
    block += description + u',' + number + u',' + source + crlf;
    if (!sql.isEmpty()) {
        for (const ProviderError& pe : cnErrors) {
            block += QStringLiteral("Ado: ") + pe.description + u',' + printForm(pe.number) + u',' +
                     pe.source + u',' + pe.sqlState + crlf;
        }
    }
    block += (sql.isEmpty() ? SQLcmd : sql) + crlf;

    QFile log(QStringLiteral("Error.log"));
    const QByteArray bytes = toAnsi(block);
    // The block may hold a customer's CUIT and stored password: a new log is readable by its
    // owner only (an existing one keeps its mode).
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append, QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        log.write(bytes) != bytes.size() ||
        !log.flush()) {
        ui().endProgram(kLogFailedExitCode);
    }
    log.close();

    if (!mostrar.isNull() && mostrar.toBool())
        ui().messageBox(MsgIcon::Critical, QStringLiteral("ERROR Detectado."), when,
                        MsgButtons::Ok);
    if (terminar) ui().endProgram(kEndExitCode);
}

void ErrorConexion(const QString& frmName, const KepError& e,
                   const QList<ProviderError>& cnErrors) {
    GrabaError(frmName, QStringLiteral("-0"), e, cnErrors, cnErrors.isEmpty() ? QString() : SQLcmd,
               true, Variant(true));
}
