// A program that runs transactions through ODBC, for a test that reads what they asked of the
// driver in the driver manager's trace (the trace is set up when a process first reaches the
// driver manager, so it needs a process of its own):
// transacciones_odbc <ODBC connection string> <step>... where a step is BEGIN, COMMIT,
// ROLLBACK, WRITES (the transactions that follow are meant to write) or a statement to run.
// Exit code 0, or 1 with the error on the standard error.
#include "db/connection.h"
#include "db/recordset.h"

#include <iostream>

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
