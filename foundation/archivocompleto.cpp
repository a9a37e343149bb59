#include "archivocompleto.h"

#include "win32.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

bool aDiscoDelSistema(int descriptor) {
#ifndef _WIN32
    return ::fsync(descriptor) == 0;
#else
    return ::_commit(descriptor) == 0;
#endif
}

ArchivoCompleto::ADisco aDiscoActual = &aDiscoDelSistema;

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

// The open file's writes handed to the disk.
bool aDisco(const QFileDevice& archivo) {
    olvidaCausa();
    return aDiscoActual(archivo.handle());
}

}  // namespace

ArchivoCompleto::ADisco ArchivoCompleto::fijaADisco(ADisco aDisco) {
    const ADisco antes = aDiscoActual;
    aDiscoActual = aDisco ? aDisco : &aDiscoDelSistema;
    return antes;
}

ArchivoCompleto::ArchivoCompleto(const QString& nombre) : nombre_(nombre) {}

// The temporary file goes without replacing anything; a file written in place was either
// finished or put back.
ArchivoCompleto::~ArchivoCompleto() = default;

bool ArchivoCompleto::abre() {
    motivo_.clear();
    // Unbuffered: the content goes to the system in one write, and a write that fails is seen
    // there (a failure in a buffer's last flush would not be).
    temporal_ = std::make_unique<QSaveFile>(nombre_);
    olvidaCausa();
    if (temporal_->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return true;
    int causa = causaDelSistema();
    if (temporal_->error() == QFileDevice::OpenError && causa == EACCES && QFileInfo(nombre_).isFile()) {
        // The folder takes no new files: the chosen file itself, its old bytes kept.
        temporal_.reset();
        enSuLugar_ = std::make_unique<QFile>(nombre_);
        olvidaCausa();
        if (enSuLugar_->open(QIODevice::ReadWrite | QIODevice::Unbuffered)) {
            vieja_ = enSuLugar_->readAll();
            if (enSuLugar_->error() == QFileDevice::NoError) return true;
        }
        causa = causaDelSistema();
        anota(Etapa::Abrir, causa, *enSuLugar_);
        enSuLugar_.reset();
        vieja_.clear();
        return false;
    }
    anota(Etapa::Abrir, causa, *temporal_);
    temporal_.reset();
    return false;
}

bool ArchivoCompleto::escribe(const QByteArray& datos) {
    motivo_.clear();
    int causa = 0;
    if (enSuLugar_) {
        const bool escrito = escribeEnSuLugar(datos, causa);
        if (!escrito) anota(Etapa::Escribir, causa, *enSuLugar_);
        enSuLugar_.reset();
        vieja_.clear();
        return escrito;
    }
    if (!temporal_) return false;
    const std::unique_ptr<QSaveFile> temporal = std::move(temporal_);
    Etapa etapa = Etapa::Escribir;
    olvidaCausa();
    bool escrito = temporal->write(datos) == datos.size();
    if (escrito) {
        // On the disk before it takes the chosen name: the commit's own flush does not tell
        // when the disk refused it.
        escrito = aDisco(*temporal);
    }
    if (escrito) {
        olvidaCausa();
        escrito = temporal->commit();
        if (!escrito && temporal->error() == QFileDevice::RenameError) etapa = Etapa::Reemplazar;
    }
    if (!escrito) anota(etapa, causaDelSistema(), *temporal);
    return escrito;  // a temporary file not committed is removed with it
}

// Writes `nueva` over the open file whose bytes were `vieja_`. The part of the new content
// beyond the old end is written first, so that a full disk shows before any old byte is
// touched; then the rest goes over the old bytes and is handed to the disk, and only then does
// a shorter content cut the file to its new size. On any failure every old byte and the old
// size are put back, and `causa` is the system's reason.
bool ArchivoCompleto::escribeEnSuLugar(const QByteArray& nueva, int& causa) {
    QFile& archivo = *enSuLugar_;
    const qint64 largoViejo = vieja_.size();
    const qint64 largoNuevo = nueva.size();
    const auto escribe = [&archivo](const QByteArray& datos, qint64 desde, qint64 largo) {
        return archivo.seek(desde) && archivo.write(datos.constData() + desde, largo) == largo;
    };
    olvidaCausa();
    if (largoNuevo > largoViejo && !escribe(nueva, largoViejo, largoNuevo - largoViejo)) {
        causa = causaDelSistema();
        archivo.resize(largoViejo);
        return false;
    }
    olvidaCausa();
    if (escribe(nueva, 0, std::min(largoViejo, largoNuevo)) && aDisco(archivo) &&
        (largoNuevo >= largoViejo || (archivo.resize(largoNuevo) && aDisco(archivo))))
        return true;
    causa = causaDelSistema();
    escribe(vieja_, 0, largoViejo);
    archivo.resize(largoViejo);
    aDisco(archivo);
    return false;
}

// Why a file could not be made or written, in the customer's words: what the file system
// shows first (a folder by that name, a missing folder), then the system's reason, then the
// kind of failure Qt saw.
void ArchivoCompleto::anota(Etapa etapa, int causa, const QFileDevice& archivo) {
    const QFileInfo info(nombre_);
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
    motivo_ = motivo;
}
