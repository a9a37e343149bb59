#include "aplicacion.h"
#include "escritorio.h"
#include "fInic.h"
#include "qtui.h"

#include <QStringList>

int main(int argc, char** argv) {
    Aplicacion app(argc, argv);
    escritorio::cargaTraduccion(app);
    escritorio::fijaFuente(app);
    QtUi services;
    setUiServices(&services);

    // The mode word is the whole argument text after the program's own name.
    LineaComando = QCoreApplication::arguments().mid(1).join(u' ');

    auto* login = new fInic;
    login->setAttribute(Qt::WA_DeleteOnClose);
    login->Form_Load();
    login->show();
    return app.exec();
}
