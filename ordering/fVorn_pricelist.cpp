// CSV price list: the statement over the current search, the save dialog, the file made from
// the window's recordset, and the separator choice kept in the registry.

#include "fVorn.h"

#include "ansi.h"
#include "archivocompleto.h"
#include "busqueda.h"
#include "globals.h"
#include "graberror.h"
#include "kepdata.h"
#include "registro.h"
#include "retenentrada.h"
#include "sqlliterals.h"
#include "uiservices.h"

#include <QCheckBox>
#include <QDir>
#include <QPushButton>
#include <QScopeGuard>

#include <cmath>
#include <memory>

namespace {

const QString kListC = QStringLiteral("ListC");

// A price as numberText writes it (15 significant digits), found without the general
// conversion for what prices are: at most four decimals and fewer than 15 digits. Any other
// value goes through numberText.
QString TextoImporte(double k) {
    if (!(std::fabs(k) < 1e11)) return numberText(k);
    const double u = std::nearbyint(k * 10000.0);
    if (u / 10000.0 != k) return numberText(k);
    const auto unidades = static_cast<qint64>(std::fabs(u));
    QString s;
    if (u < 0) s += u'-';
    s += QString::number(unidades / 10000);
    qint64 resto = unidades % 10000;
    if (resto != 0) {
        int cifras = 4;
        while (resto % 10 == 0) {
            resto /= 10;
            --cifras;
        }
        s += u'.';
        s += QString::number(resto).rightJustified(cifras, u'0');
    }
    return s;
}

}  // namespace

void fVorn::ConectaListaPrecios() {
    connect(cmdE, &QPushButton::clicked, this, [this] { Evento("cmdE_Click", [&] { cmdE_Click(); }); });
    connect(chkC, &QCheckBox::clicked, this, [this] { Evento("chkC_Click", [&] { chkC_Click(); }); });
    retenExporta_ = std::make_unique<RetenEntrada>(this);
    // The export button is disabled while it runs: a press of it then is not kept for
    // afterwards, when it would start a second export.
    retenExporta_->descarta(cmdE);
}

void fVorn::cmdE_Click() { ImprimePrecios(); }

void fVorn::ImprimePrecios() {
    // The customer's input waits until the export is over: the writer lets events run after
    // every line, and nothing may use the window's data object while the file is read from
    // its recordset. Paint and timer events still run.
    cmdE->setEnabled(false);
    const auto habilita = qScopeGuard([this] { cmdE->setEnabled(true); });
    const RetenEntrada::Retencion retencion(*retenExporta_);

    const QString filtro = ArmaFiltro();
    AgregaSQL("SELECT prod,codi,nomb,prec,pmar,amar FROM (", true);
    AgregaSQL("SELECT p.prod,p.codi,REPLACE(REPLACE(p.nomb,',',' '),';',' ') nomb,p.prec,"
              "ISNULL(m.nomb,'') pmar,",
              false);
    AgregaSQL(chkD->isChecked() ? QStringLiteral("ISNULL(a.nomb,'') amar") : QStringLiteral("'' amar"),
              false);
    AgregaJoinsProductos();  // the product list's, so that both select the same products
    AgregaSQL(filtro, false);
    AgregaSQL(") t", false);
    AgregaSQL("GROUP BY prod,codi,nomb,prec,pmar,amar", false);
    AgregaSQL("ORDER BY ", false);
    if (chkD->isChecked()) AgregaSQL("amar,", false);
    AgregaSQL("codi,prod", false);

    kepData& datos = Datos();
    if (datos.OpenQ(rs_, SQLcmd, QString(), 1, false, 30))
        ImT();
    else
        ui().messageBox(MsgIcon::Exclamation, appTitle(), "No hay datos para listar", MsgButtons::Ok);
    datos.CloseQ();
}

void fVorn::ImT() {
    // The dialog may move the current directory; the program's files are relative to it.
    const QString carpeta = QDir::currentPath();
    // The dialog offers the name chosen last time in this window.
    const QString nombre = ui().saveFileName(QString(), QStringLiteral(".csv (*.csv)"),
                                             QStringLiteral("csv"), archivoLista_);
    QDir::setCurrent(carpeta);
    // Cancelled: the export ends here, without a file and without the completion box.
    if (nombre.isEmpty()) return;
    archivoLista_ = nombre;

    // The file takes the new list whole or not at all: a failure leaves the chosen file as it
    // was. What cannot be opened is said before the list is made.
    auto archivo = std::make_unique<ArchivoCompleto>(nombre);
    const auto noSeGenero = [&] {
        ui().messageBox(MsgIcon::Exclamation, QStringLiteral("Imposible Realizar"),
                        QStringLiteral("No se generó la lista de precios:\r\n") + QDir::toNativeSeparators(nombre) +
                            QStringLiteral("\r\n\r\n") + archivo->motivo(),
                        MsgButtons::Ok);
    };
    if (!archivo->abre()) {
        noSeGenero();
        return;
    }

    const QString sep = chkC->isChecked() ? QStringLiteral(",") : QStringLiteral(";");
    const bool conMarca = chkD->isChecked();
    QString cabecera = QStringLiteral("Código") + sep + QStringLiteral("Nombre") + sep +
                    QStringLiteral("Precio");
    if (conMarca) cabecera += sep + QStringLiteral("Marca");
    cabecera += QStringLiteral("\r\n");
    // The whole list is made before the file is touched: a few megabytes at most.
    QByteArray lista;
    appendAnsi(lista, cabecera);

    // The recordset is kept alive by the export even if the window lets go of it meanwhile.
    const std::shared_ptr<Recordset> rs = rs_;
    ConTrampa("fVorn", "ImT", [&] {
        try {
            const int fCodi = rs->fieldIndex("codi");
            const int fNomb = rs->fieldIndex("nomb");
            const int fPrec = rs->fieldIndex("prec");
            const int fAmar = rs->fieldIndex("amar");
            while (!rs->Eof()) {
                ui().processEvents();
                appendAnsi(lista, NoNulo(rs->Fields(fCodi).Value()));
                appendAnsi(lista, sep);
                appendAnsi(lista, FormatNomb(NoNulo(rs->Fields(fNomb).Value())));
                appendAnsi(lista, sep);
                appendAnsi(lista, FormatImporte(ValNum(rs->Fields(fPrec).Value(), true).toDouble()));
                if (conMarca) {
                    appendAnsi(lista, sep);
                    appendAnsi(lista, NoNulo(rs->Fields(fAmar).Value()));
                }
                lista.append("\r\n", 2);
                rs->MoveNext();
            }
        } catch (const KepError&) {
            // A failed read ends the program through the trap: the file is let go first, and
            // the chosen one is left as it was.
            archivo.reset();
            throw;
        }
    });

    if (!archivo->escribe(lista)) {
        noSeGenero();
        return;
    }
    ui().messageBox(MsgIcon::Information, "Corroborar", "Generación Concluida", MsgButtons::Ok);
}

QString fVorn::FormatImporte(double k) {
    QString s = TextoImporte(k);
    s.replace(u',', u'.');
    const qsizetype p = s.indexOf(u'.');
    if (p >= 0)
        s.truncate(p + 3);
    else
        s += QStringLiteral(".00");
    if (!chkC->isChecked()) s.replace(u'.', u',');
    return s;
}

QString fVorn::FormatNomb(const QString& v) {
    // Most names hold none of the three: they go out as they are, without a copy.
    if (!v.contains(u';') && !v.contains(u',') && !v.contains(u'\r')) return v;
    QString s = v;
    s.replace(u';', u' ');
    s.replace(u',', u' ');
    s.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    return s;
}

void fVorn::chkC_Click() { SaveRegi(); }

void fVorn::SaveRegi() {
    GrabaRegistro(registro::kCurrentUser, QString::fromUtf16(registro::kKeyZqw), kListC,
                  registro::kNumber, Variant(chkC->isChecked() ? 1 : 0));
}

void fVorn::LeeRegi() {
    const Variant valor = LeeRegistro(registro::kCurrentUser, QString::fromUtf16(registro::kKeyZqw),
                                      kListC, registro::kNumber, Variant("0"));
    chkC->setChecked(static_cast<qint16>(ValNum(valor, true).toInt64()) != 0);
}
