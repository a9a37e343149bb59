// fInic's load step: everything the program does before its first window shows.
#include "fInic.h"

#include "areatrabajo.h"
#include "conexion.h"
#include "db/connection.h"
#include "globals.h"
#include "graberror.h"
#include "uiservices.h"
#include "utiles.h"

#include <QFileInfo>

#include <functional>

void fInic::Form_Load() {
    // The record lives from here until an accepted close resets it.
    cargada_.emplace(objectName());
    ParamArray Par;
    // forzar starts at 0, so the first general failure of the connection test is passed over and a
    // second one is not.
    int forzar = 0;
    Conexion = std::make_unique<Connection>();
    NombreEquipo = utiles().NombrePC();
    Conectar(LineaComando, Par, forzar);
    CentrarVentana();
    LeeRegi();
}

TrampaConexion TrampaConectar(long long numero, int& forzar) {
    // A general failure with forzar at 0 sets it to 2 and goes on; the next general failure finds
    // 2 and ends.
    if (numero == KepError::kGeneralFailure && forzar == 0) {
        forzar = 2;
        return TrampaConexion::Sigue;
    }
    if (numero == KepError::kObjectClosed) return TrampaConexion::Sigue;
    return TrampaConexion::Termina;
}

void fInic::Conectar(const QString& c, ParamArray& cnp, int& forzar) {
    // Each step runs under the trap; a step that fails is skipped when the trap goes on.
    const auto paso = [&](const std::function<void()>& step) {
        try {
            step();
        } catch (const KepError& e) {
            if (TrampaConectar(e.number(), forzar) == TrampaConexion::Termina)
                ErrorConexion(objectName(), e, Conexion->Errors());
        }
    };

    const QString modo = c.toUpper();
    // SQL and SQLPRU, in any letter case, read section SQLL and build the string from server and
    // database alone. I2 reads SQLR2, and any other word, the empty one included, reads SQLR.
    const bool integrada = modo == QLatin1String("SQL") || modo == QLatin1String("SQLPRU");
    const QString seccion = integrada                     ? QStringLiteral("SQLL")
                            : modo == QLatin1String("I2") ? QStringLiteral("SQLR2")
                                                          : QStringLiteral("SQLR");

    bool existe = false;
    paso([&] { existe = QFileInfo::exists(RutaIni); });
    paso([&] {
        if (existe)
            LeerParam(seccion, cnp, RutaIni);
        else
            SetParam(cnp);
    });
    if (integrada) {
        paso([&] { CadenaConexion = ArmaConexionNT(cnp[ParamArray::Server], cnp[ParamArray::Database]); });
    } else {
        QString servidor;
        QString clave;
        paso([&] { servidor = trimSpaces(QString(cnp[ParamArray::Server]).remove(u'?')); });
        paso([&] { clave = utiles().Descifra(cnp[ParamArray::Password]); });
        paso([&] {
            CadenaConexion = ArmaConexion(servidor, cnp[ParamArray::Database], clave,
                                          cnp[ParamArray::Port], cnp[ParamArray::User])
                                 .toString();
        });
    }
    paso([&] { Conexion->setConnectionString(CadenaConexion); });
    paso([&] { Conexion->Open(QString(), QString(), QString(), -1); });
    paso([&] { Conexion->Close(); });
    paso([&] { ModoSQL = true; });
    if (!integrada) paso([&] { ui().setBusy(false); });
}

void fInic::CentrarVentana() {
    LeeAreaTrabajo();
    // Size and corner are both in twips, hence the divisions. On a 1920 by 1040 area (28800 by
    // 15600 twips), a 300 by 200 window lands at 810, 420.
    const QPoint twips = centradoEn(AreaTrabajo, static_cast<double>(width()) * kTwipsPerPixel,
                                    static_cast<double>(height()) * kTwipsPerPixel);
    move(twips.x() / kTwipsPerPixel, twips.y() / kTwipsPerPixel);
}
