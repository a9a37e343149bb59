#include "graberror.h"

#include <QDateTime>
#include <QFile>

#include "ansi.h"
#include "db/connection.h"
#include "globals.h"
#include "reloj.h"
#include "uiservices.h"
#include "version.h"

namespace {

// What an error that is not the program's own (a failed allocation, a library's exception)
// is numbered in the log: the runtime's "Internal error".
constexpr long long kErrorInterno = 51;

// A number as the log's provider-error lines print it: a blank in front when it is not
// negative, and a blank after it.
QString printForm(long long n) {
    return (n < 0 ? QString() : QStringLiteral(" ")) + QString::number(n) + u' ';
}

}  // namespace

void GrabaError(const QString& form, const QString& paso, const KepError& e,
                const QList<ProviderError>& cnErrors, const QString& sql, bool terminar,
                const Variant& mostrar) {
    // What the block tells is copied before anything else runs: the callers hand in the
    // connection's own error collection and statement, which the rollback below would empty
    // or replace with its own.
    const QString description = e.description();
    const QString number = QString::number(e.number());
    const QString source = e.source();
    const QList<ProviderError> errores = cnErrors;
    const QString sentencia = sql.isEmpty() ? SQLcmd : sql;
    const bool conErrores = !sql.isEmpty();

    // The program ends here: what its transactions wrote is undone first, so that no other
    // program waits on their locks while the box is up.
    if (terminar) Connection::rollbackOpenTransactions();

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
    if (conErrores) {
        for (const ProviderError& pe : errores) {
            block += QStringLiteral("Ado: ") + pe.description + u',' + printForm(pe.number) + u',' +
                     pe.source + u',' + pe.sqlState + crlf;
        }
    }
    block += sentencia + crlf;

    QFile log(QStringLiteral("Error.log"));
    const QByteArray bytes = toAnsi(block);
    // The block may hold a customer's CUIT and stored password: a new log is readable by its
    // owner only (an existing one keeps its mode).
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append, QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        log.write(bytes) != bytes.size() ||
        !log.flush()) {
        ui().endProgram(salida::kLogFallido);
    }
    log.close();

    if (!mostrar.isNull() && mostrar.toBool())
        ui().messageBox(MsgIcon::Critical, QStringLiteral("ERROR Detectado."), when,
                        MsgButtons::Ok);
    if (terminar) ui().endProgram(salida::kError);
}

void ErrorConexion(const QString& frmName, const KepError& e,
                   const QList<ProviderError>& cnErrors) {
    GrabaError(frmName, QStringLiteral("-0"), e, cnErrors, cnErrors.isEmpty() ? QString() : SQLcmd,
               true, Variant(true));
}

void GrabaErrorDeEvento(const QString& form, const QString& paso, std::exception_ptr error) {
    try {
        try {
            std::rethrow_exception(error);
        } catch (const ProgramEnded&) {
            throw;
        } catch (const KepError& e) {
            GrabaError(form, paso, e, {}, QString(), true, Variant(true));
        } catch (const std::exception& e) {
            GrabaError(form, paso, KepError(kErrorInterno, QString::fromLocal8Bit(e.what())), {},
                       QString(), true, Variant(true));
        } catch (...) {
            GrabaError(form, paso, KepError(kErrorInterno, QStringLiteral("Error desconocido")), {},
                       QString(), true, Variant(true));
        }
    } catch (const ProgramEnded&) {
        // the scripted end of the program
    }
}
