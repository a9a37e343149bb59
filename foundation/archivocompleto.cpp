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
#include <sys/stat.h>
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
    case ERROR_DISK_QUOTA_EXCEEDED:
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

// A full disk or a used-up quota (on a network share too), as the system names them.
bool discoLleno(int causa) {
#ifdef EDQUOT
    if (causa == EDQUOT) return true;
#endif
    return causa == ENOSPC;
}

// True only when the system says the folder is missing: a folder it may not look up (behind a
// parent folder the user may not open) is not a missing one.
bool carpetaFalta(const QString& carpeta) {
#ifndef _WIN32
    struct stat datos {};
    if (::stat(QFile::encodeName(carpeta).constData(), &datos) == 0) return !S_ISDIR(datos.st_mode);
    return errno == ENOENT || errno == ENOTDIR;
#else
    const DWORD atributos = GetFileAttributesW(reinterpret_cast<const wchar_t*>(carpeta.utf16()));
    if (atributos != INVALID_FILE_ATTRIBUTES) return (atributos & FILE_ATTRIBUTE_DIRECTORY) == 0;
    switch (GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_INVALID_DRIVE:
        return true;
    default:
        return false;
    }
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
    Etapa etapa = Etapa::Escribir;
    int causa = 0;
    if (enSuLugar_) {
        const bool escrito = escribeEnSuLugar(datos, etapa, causa);
        if (!escrito) anota(etapa, causa, *enSuLugar_);
        enSuLugar_.reset();
        vieja_.clear();
        return escrito;
    }
    if (!temporal_) return false;
    const std::unique_ptr<QSaveFile> temporal = std::move(temporal_);
    olvidaCausa();
    bool escrito = temporal->write(datos) == datos.size();
    if (escrito) {
        // On the disk before it takes the chosen name: the commit's own flush does not tell
        // when the disk refused it.
        etapa = Etapa::Entregar;
        escrito = aDisco(*temporal);
    }
    if (escrito) {
        etapa = Etapa::Escribir;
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
// a shorter content cut the file to its new size. On any failure the old bytes written over
// and the old size are put back and handed to the disk; `etapa` is the step that failed, or
// Restituir when the old content could not be put back whole, and `causa` the system's reason.
bool ArchivoCompleto::escribeEnSuLugar(const QByteArray& nueva, Etapa& etapa, int& causa) {
    QFile& archivo = *enSuLugar_;
    const qint64 largoViejo = vieja_.size();
    const qint64 largoNuevo = nueva.size();
    const qint64 comun = std::min(largoViejo, largoNuevo);
    const auto escribe = [&archivo](const QByteArray& datos, qint64 desde, qint64 largo) {
        return archivo.seek(desde) && archivo.write(datos.constData() + desde, largo) == largo;
    };
    etapa = Etapa::Escribir;
    olvidaCausa();
    bool hecho = largoNuevo <= largoViejo || escribe(nueva, largoViejo, largoNuevo - largoViejo);
    // How many old bytes from the start may have been written over: only those are put back,
    // so that a disk that is full where the new bytes stopped can still take them.
    qint64 tocados = 0;
    if (hecho) {
        olvidaCausa();
        hecho = archivo.seek(0);
    }
    if (hecho) {
        const qint64 escritos = archivo.write(nueva.constData(), comun);
        tocados = std::max<qint64>(escritos, 0);
        hecho = escritos == comun;
    }
    if (hecho) {
        etapa = Etapa::Entregar;
        hecho = aDisco(archivo);
    }
    if (hecho && largoNuevo < largoViejo) {
        etapa = Etapa::Escribir;
        tocados = largoViejo;
        hecho = archivo.resize(largoNuevo);
        if (hecho) {
            etapa = Etapa::Entregar;
            hecho = aDisco(archivo);
        }
    }
    if (hecho) return true;
    causa = causaDelSistema();
    bool restituida = tocados == 0 || escribe(vieja_, 0, tocados);
    restituida = archivo.resize(largoViejo) && restituida;
    restituida = aDisco(archivo) && restituida;
    if (!restituida) etapa = Etapa::Restituir;
    return false;
}

// Why a file could not be made or written, in the customer's words: a disk that refused the
// writes or their restore first, then what the file system shows (a folder by that name, a
// missing folder), then the system's reason, then the kind of failure Qt saw. A system that
// answers "no such file" in a folder that exists (a special folder) gets the general reason;
// one that may not even look the folder up (a parent the user may not open) refused it.
void ArchivoCompleto::anota(Etapa etapa, int causa, const QFileDevice& archivo) {
    const QFileInfo info(nombre_);
    QString motivo;
    if (etapa == Etapa::Restituir) {
        motivo = QStringLiteral("Falló la escritura en el disco y la lista anterior no se pudo restituir completa.");
    } else if (etapa == Etapa::Entregar) {
        // A full disk or quota (a network share's too), or else the disk's failure whatever the
        // system answers: a refused flush tells its own reason (EBADF from Windows' _commit) or
        // a code of the network or the device that no row below names.
        motivo = discoLleno(causa) ? QStringLiteral("El disco está lleno.")
                                   : QStringLiteral("Falló la escritura en el disco.");
    } else if (info.isDir()) {
        motivo = QStringLiteral("Ya existe una carpeta con ese nombre.");
    } else if (carpetaFalta(info.absolutePath())) {
        motivo = QStringLiteral("La carpeta no existe.");
    } else {
        switch (discoLleno(causa) ? ENOSPC : causa) {
        case ENOSPC:
        case EFBIG:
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
