// CSV price list: the statement over the current search, the save dialog, the file made from
// the window's recordset, and the separator choice kept in the registry.

#include "fVorn.h"

#include "ansi.h"
#include "busqueda.h"
#include "globals.h"
#include "graberror.h"
#include "kepdata.h"
#include "registro.h"
#include "retenentrada.h"
#include "sqlliterals.h"
#include "uiservices.h"
#include "win32.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QScopeGuard>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <memory>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

const QString kListC = QStringLiteral("ListC");

// The system's reason for the last failed file operation, as an errno value: Windows' own
// codes are brought to the errno values of the same cause.
int causaDelSistema() {
#ifdef _WIN32
    switch (GetLastError()) {
    case ERROR_ACCESS_DENIED:
        return EACCES;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE:
        return EBUSY;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_NETPATH:
        return ENOENT;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_WRITE_PROTECT:
        return EROFS;
    case ERROR_FILENAME_EXCED_RANGE:
        return ENAMETOOLONG;
    case ERROR_INVALID_NAME:
        return EINVAL;
    default:
        break;
    }
#endif
    return errno;
}

// Forgets the reason of an earlier failure, before an operation whose own reason is wanted.
void olvidaCausa() {
    errno = 0;
#ifdef _WIN32
    SetLastError(0);
#endif
}

enum class Etapa { Abrir, Escribir, Reemplazar };

// Why a file could not be made or written, in the customer's words: what the file system
// shows first (a folder by that name, a missing folder), then the system's reason, then
// the kind of failure Qt saw.
QString MotivoError(const QString& nombre, const QFileDevice& archivo, Etapa etapa, int causa) {
    const QFileInfo info(nombre);
    const QFileInfo carpeta(info.absolutePath());
    QString motivo;
    if (info.isDir()) {
        motivo = QStringLiteral("Ya existe una carpeta con ese nombre.");
    } else if (!carpeta.isDir()) {
        motivo = QStringLiteral("La carpeta no existe.");
    } else {
        switch (causa) {
        case ENOSPC:
        case EFBIG:
#ifdef EDQUOT
        case EDQUOT:
#endif
            motivo = QStringLiteral("El disco está lleno.");
            break;
        case EROFS:
            motivo = QStringLiteral("El disco es de solo lectura.");
            break;
        case EBUSY:
#ifdef ETXTBSY
        case ETXTBSY:
#endif
            motivo = QStringLiteral("El archivo está abierto en otro programa: ciérrelo y vuelva a intentarlo.");
            break;
        case EACCES:
        case EPERM:
            // The file was already written beside it: what refuses the replacement is a
            // program holding the file open (Windows) or a file locked against changes.
            if (etapa == Etapa::Reemplazar)
                motivo = QStringLiteral("El archivo está abierto en otro programa o bloqueado: ciérrelo y "
                                        "vuelva a intentarlo.");
            else if (info.exists())
                motivo = QStringLiteral("No tiene permiso para modificar ese archivo (puede ser de solo lectura).");
            else
                motivo = QStringLiteral("No tiene permiso para crear archivos en esa carpeta.");
            break;
        case ENOENT:
        case ENOTDIR:
            motivo = QStringLiteral("La carpeta no existe.");
            break;
        case ENAMETOOLONG:
            motivo = QStringLiteral("El nombre del archivo es demasiado largo.");
            break;
        case EINVAL:
            motivo = QStringLiteral("El nombre del archivo no es válido.");
            break;
        case EIO:
            motivo = QStringLiteral("Falló la escritura en el disco.");
            break;
        default:
            break;
        }
    }
    if (motivo.isEmpty()) {
        if (archivo.error() == QFileDevice::PermissionsError || (info.exists() && !info.isWritable()))
            motivo = QStringLiteral("No tiene permiso para modificar ese archivo (puede ser de solo lectura).");
        else if (etapa == Etapa::Reemplazar || archivo.error() == QFileDevice::RenameError)
            motivo = QStringLiteral("No se pudo reemplazar el archivo: puede estar abierto en otro programa.");
        else if (etapa == Etapa::Abrir)
            motivo = QStringLiteral("No se pudo crear el archivo.");
        else
            motivo = QStringLiteral("No se pudo escribir el archivo completo.");
        // The system's own words, for support.
        if (!archivo.errorString().isEmpty()) motivo += QStringLiteral(" (") + archivo.errorString() + u')';
    }
    return QStringLiteral("No se generó la lista de precios:\r\n") +
           QDir::toNativeSeparators(nombre) + QStringLiteral("\r\n\r\n") + motivo;
}

// The file's writes handed to the disk: a disk that takes them only at that point (a network
// share) reports its failure here.
bool aDisco(QFile& archivo) {
#ifndef _WIN32
    return ::fsync(archivo.handle()) == 0;
#else
    return _commit(archivo.handle()) == 0;
#endif
}

// Writes `nueva` over the open file whose bytes were `vieja`. The old list is never lost: the
// part of the new list beyond the old end is written first, so that a full disk shows before
// any old byte is touched; then the rest goes over the old bytes and the file takes its new
// size. On any failure the old bytes and the old size are put back, and `causa` is the
// system's reason.
bool EscribeEnSuLugar(QFile& archivo, const QByteArray& vieja, const QByteArray& nueva, int& causa) {
    const qint64 largoViejo = vieja.size();
    const qint64 largoNuevo = nueva.size();
    const qint64 comun = std::min(largoViejo, largoNuevo);
    const auto escribe = [&archivo](const QByteArray& datos, qint64 desde, qint64 largo) {
        return archivo.seek(desde) && archivo.write(datos.constData() + desde, largo) == largo;
    };
    olvidaCausa();
    if (largoNuevo > largoViejo && !escribe(nueva, largoViejo, largoNuevo - largoViejo)) {
        causa = causaDelSistema();
        archivo.resize(largoViejo);
        return false;
    }
    if (escribe(nueva, 0, comun) && (largoNuevo >= largoViejo || archivo.resize(largoNuevo)) &&
        aDisco(archivo))
        return true;
    causa = causaDelSistema();
    escribe(vieja, 0, comun);
    archivo.resize(largoViejo);
    aDisco(archivo);
    return false;
}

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

    // Written to a temporary file that replaces the chosen one only once it is complete: a
    // failure leaves no half-written list behind.
    // Unbuffered: the list goes to the system in one write, and a write that fails is seen
    // there (a failure in a buffer's last flush would not be).
    auto archivo = std::make_unique<QSaveFile>(nombre);
    // A folder that takes no new files but lets the chosen file be written: the list is then
    // written over that file itself, keeping its old bytes until the new list is all there.
    std::unique_ptr<QFile> enSuLugar;
    QByteArray vieja;
    olvidaCausa();
    if (!archivo->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        int causa = causaDelSistema();
        const QFileDevice* fallido = archivo.get();
        if (archivo->error() == QFileDevice::OpenError && causa == EACCES && QFileInfo(nombre).isFile()) {
            enSuLugar = std::make_unique<QFile>(nombre);
            fallido = enSuLugar.get();
            olvidaCausa();
            if (enSuLugar->open(QIODevice::ReadWrite | QIODevice::Unbuffered)) {
                vieja = enSuLugar->readAll();
                if (enSuLugar->error() != QFileDevice::NoError) {
                    causa = causaDelSistema();
                    enSuLugar->close();
                }
            } else {
                causa = causaDelSistema();
            }
        }
        if (!enSuLugar || !enSuLugar->isOpen()) {
            ui().messageBox(MsgIcon::Exclamation, QStringLiteral("Imposible Realizar"),
                            MotivoError(nombre, *fallido, Etapa::Abrir, causa), MsgButtons::Ok);
            return;
        }
        archivo.reset();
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
            // A failed read ends the program through the trap: the temporary file goes first,
            // and the chosen one is left as it was.
            archivo.reset();
            enSuLugar.reset();
            throw;
        }
    });

    int causa = 0;  // the system's reason for a failed write
    Etapa etapa = Etapa::Escribir;
    bool escrito;
    if (enSuLugar) {
        escrito = EscribeEnSuLugar(*enSuLugar, vieja, lista, causa);
    } else {
        olvidaCausa();
        escrito = archivo->write(lista) == lista.size();
        if (!escrito) {
            causa = causaDelSistema();
        } else {
            // The file takes the chosen name on the commit.
            olvidaCausa();
            if (!archivo->commit()) {
                causa = causaDelSistema();
                if (archivo->error() == QFileDevice::RenameError) etapa = Etapa::Reemplazar;
                escrito = false;
            }
        }
    }
    if (!escrito) {
        const QFileDevice& fallido = enSuLugar ? static_cast<const QFileDevice&>(*enSuLugar) : *archivo;
        ui().messageBox(MsgIcon::Exclamation, QStringLiteral("Imposible Realizar"),
                        MotivoError(nombre, fallido, etapa, causa), MsgButtons::Ok);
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
