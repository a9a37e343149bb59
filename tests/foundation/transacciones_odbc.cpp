// A program that runs transactions through ODBC, for a test that reads what they asked of the
// driver in the driver manager's trace (the trace is set up when a process first reaches the
// driver manager, so it needs a process of its own):
// transacciones_odbc <ODBC connection string> <step>... where a step is BEGIN, COMMIT,
// ROLLBACK, WRITES (the transactions that follow are meant to write), REFUSE (the next request
// for an isolation level is refused, as a driver that cannot take it would: it never reaches
// the driver manager, and "refused <level>" is written on the standard output) or a statement
// to run. Exit code 0, or 1 with the error on the standard error.
#include "db/connection.h"
#include "db/recordset.h"

#include <iostream>

#ifndef _WIN32
#include "win32.h"  // before the ODBC headers, which use its types
#include <sql.h>
#include <sqlext.h>

#include <dlfcn.h>

namespace {
int refusals = 0;  // requests for an isolation level still to be refused
}

// The program's own requests for connection attributes come here first (this definition takes
// the place of the driver manager's for the program's calls), and go on to the driver manager.
extern "C" SQLRETURN SQL_API SQLSetConnectAttr(SQLHDBC dbc, SQLINTEGER attribute, SQLPOINTER value,
                                               SQLINTEGER length) {
    using Set = SQLRETURN (*)(SQLHDBC, SQLINTEGER, SQLPOINTER, SQLINTEGER);
    static const Set next = reinterpret_cast<Set>(dlsym(RTLD_NEXT, "SQLSetConnectAttr"));
    if (attribute == SQL_ATTR_TXN_ISOLATION && refusals > 0) {
        --refusals;
        std::cout << "refused " << reinterpret_cast<SQLULEN>(value) << std::endl;
        return SQL_ERROR;
    }
    return next(dbc, attribute, value, length);
}
#endif

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    try {
        Connection cn;
        cn.OpenOdbc(QString::fromLocal8Bit(argv[1]));
        for (int i = 2; i < argc; ++i) {
            const QString step = QString::fromLocal8Bit(argv[i]);
            if (step == u"BEGIN") {
                cn.BeginTrans();
            } else if (step == u"COMMIT") {
                cn.CommitTrans();
            } else if (step == u"ROLLBACK") {
                cn.RollbackTrans();
            } else if (step == u"WRITES") {
                cn.setTransactionWrites(true);
            } else if (step == u"REFUSE") {
#ifdef _WIN32
                std::cerr << "REFUSE is not available here\n";
                return 1;
#else
                ++refusals;
#endif
            } else {
                Recordset rs;
                rs.Open(step, cn);
            }
        }
    } catch (const KepError& e) {
        std::cerr << e.description().toStdString() << '\n';
        return 1;
    }
    return 0;
}
