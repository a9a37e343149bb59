/*
 * Builds a plain-text mail and sends it over SMTPS with libcurl. EnviaCorreo takes the envelope
 * addresses from the From, To and Bcc lists through EntradasDe and DireccionesDe, has ArmaMensaje
 * build the whole message in memory (headers through listaCabecera and palabrasCodificadas, body
 * in quoted-printable), and feeds it to libcurl through leeMensaje. While the transfer runs,
 * anotaDialogo keeps the last SMTP command and its reply, and on failure motivoFalla joins
 * libcurl's code, its error buffer and that record into one Spanish line. iniciaCurl makes
 * curl_global_init run once per process.
 */
#include "correo.h"

#include "reloj.h"

#include <QUuid>

#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>

namespace {

// A header value on one line: control characters (CR and LF among them) are dropped.
QString valorCabecera(const QString& texto) {
    QString limpio;
    limpio.reserve(texto.size());
    for (const QChar c : texto)
        if (c.category() != QChar::Other_Control) limpio += c;
    return limpio.trimmed();
}

// RFC 2047 encoded words in UTF-8 and base64, each shorter than 75 characters, folded onto
// continuation lines; a character is never split between two words.
QByteArray palabrasCodificadas(const QString& texto) {
    const QByteArray utf8 = valorCabecera(texto).toUtf8();
    if (utf8.isEmpty()) return QByteArray();
    constexpr qsizetype kPorPalabra = 39;  // 52 base64 characters: a word of 64, a line under 78
    QByteArray salida;
    qsizetype i = 0;
    while (i < utf8.size()) {
        qsizetype fin = std::min(i + kPorPalabra, utf8.size());
        // Back off to the start of a character: continuation bytes are 10xxxxxx.
        while (fin < utf8.size() && fin > i + 1 && (static_cast<unsigned char>(utf8.at(fin)) & 0xC0) == 0x80) --fin;
        // Folding: CR LF followed by a space makes the next word a continuation line of the same
        // header.
        if (!salida.isEmpty()) salida += "\r\n ";
        salida += "=?UTF-8?B?" + utf8.mid(i, fin - i).toBase64() + "?=";
        i = fin;
    }
    return salida;
}

// An address list for a header: entries separated by commas; a name that is not plain
// ASCII goes as encoded words.
QByteArray listaCabecera(const QString& lista);

// Quoted-printable (RFC 2045) of UTF-8 text whose lines end in CR LF: lines of at most 76
// characters, soft breaks where longer, blanks at a line's end encoded, any CR or LF that is
// not part of a line end encoded, so that the text decodes to exactly the same bytes.
QByteArray cuerpoCodificado(const QString& cuerpo) {
    static const char kHex[] = "0123456789ABCDEF";
    const QByteArray utf8 = cuerpo.toUtf8();
    QByteArray salida;
    salida.reserve(utf8.size() + utf8.size() / 8);
    qsizetype largoLinea = 0;
    // A piece that would take the line past 75 characters starts a new line after a soft break
    // "=", leaving room for that "=" in column 76; an "=XX" triple moves whole and is never split.
    auto agrega = [&](const QByteArray& trozo) {
        if (largoLinea + trozo.size() > 75) {
            salida += "=\r\n";
            largoLinea = 0;
        }
        salida += trozo;
        largoLinea += trozo.size();
    };
    const qsizetype n = utf8.size();
    for (qsizetype i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(utf8.at(i));
        // Only a CR LF pair is a line end: it is copied and resets the line length. A lone CR or
        // LF falls through and is encoded, so a body with bare LF line ends comes out as "=0A".
        if (c == '\r' && i + 1 < n && utf8.at(i + 1) == '\n') {
            salida += "\r\n";
            largoLinea = 0;
            ++i;
            continue;
        }
        // The next byte ends the text or starts a CR LF. A blank there is encoded, as RFC 2045
        // requires, e.g. "a \r\n" becomes "a=20\r\n".
        const bool finDeLinea = i + 1 == n || (utf8.at(i + 1) == '\r' && i + 2 < n && utf8.at(i + 2) == '\n');
        // '=' is never literal, since it starts an escape; it goes as "=3D".
        const bool literal = (c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !finDeLinea);
        if (literal) {
            agrega(QByteArray(1, static_cast<char>(c)));
        } else {
            const char trio[] = {'=', kHex[c >> 4], kHex[c & 0x0F]};
            agrega(QByteArray(trio, 3));
        }
    }
    return salida;
}

QByteArray listaCabecera(const QString& lista) {
    QList<QByteArray> entradas;
    for (const QString& e : EntradasDe(lista)) {
        // A name exists only when text precedes the last '<'. A bare address or "<a@x>" has an
        // empty name, counts as ASCII and goes unchanged.
        const qsizetype abre = e.lastIndexOf(u'<');
        QString nombre = abre > 0 ? e.left(abre).trimmed() : QString();
        bool ascii = true;
        for (const QChar c : nombre) ascii = ascii && c.unicode() < 128;
        if (ascii) {
            entradas << e.toUtf8();
        } else {
            // Quotes around the name are dropped, since encoded words carry the name without them.
            // abre is positive here, because a non-ASCII name is not empty.
            if (nombre.size() >= 2 && nombre.startsWith(u'"') && nombre.endsWith(u'"')) nombre = nombre.mid(1, nombre.size() - 2);
            entradas << palabrasCodificadas(nombre) + ' ' + e.mid(abre).toUtf8();
        }
    }
    // Entries joined with ", " on one header line, not folded.
    return entradas.join(", ");
}

struct Lectura {
    QByteArray datos;
    qsizetype posicion = 0;
};

// libcurl calls this until it returns 0, which ends the upload; each call copies at most tamano *
// cantidad bytes from posicion onwards.
size_t leeMensaje(char* destino, size_t tamano, size_t cantidad, void* usuario) {
    auto* l = static_cast<Lectura*>(usuario);
    const size_t resto = static_cast<size_t>(l->datos.size() - l->posicion);
    const size_t n = std::min(resto, tamano * cantidad);
    std::memcpy(destino, l->datos.constData() + l->posicion, n);
    l->posicion += static_cast<qsizetype>(n);
    return n;
}

// What the server last said and what it was asked, for the reason of a failure. Only the
// command's name is kept: the login line carries the password.
struct Dialogo {
    QString orden;
    QString respuesta;
    bool despedida = false;  // QUIT sent: its reply says nothing about the failure
};

// Always returns 0, as libcurl requires of a debug callback; only header traffic is looked at, and
// nothing after QUIT.
int anotaDialogo(CURL*, curl_infotype tipo, char* datos, size_t largo, void* usuario) {
    auto* d = static_cast<Dialogo*>(usuario);
    const QString texto = QString::fromUtf8(datos, static_cast<qsizetype>(largo)).trimmed();
    if (d->despedida) return 0;
    if (tipo == CURLINFO_HEADER_OUT) {
        // Keeps only the command word, e.g. "MAIL FROM:<a@x>" gives "MAIL" and "AUTH PLAIN ..."
        // gives "AUTH", so no credentials are stored.
        const QString orden = texto.section(u' ', 0, 0).section(u':', 0, 0).toUpper();
        if (orden == QStringLiteral("QUIT")) {
            d->despedida = true;
            return 0;
        }
        d->orden = orden;
        // A new command clears the reply, so respuesta always belongs to the latest command.
        d->respuesta.clear();
    } else if (tipo == CURLINFO_HEADER_IN && !texto.isEmpty()) {
        // A reply of several lines arrives line by line: keep them all, on one line.
        const QString linea = valorCabecera(QString(texto).replace(u'\n', u' ').replace(u'\r', u' '));
        // Each incoming line is appended, e.g. "250-first / 250 OK", with control characters
        // dropped.
        d->respuesta = d->respuesta.isEmpty() ? linea : d->respuesta + QStringLiteral(" / ") + linea;
    }
    return 0;
}

// The reason of a failed delivery in the customer's language, then libcurl's own words and
// the server's last reply, all on one line.
QString motivoFalla(CURLcode rc, const char* textoError, const Dialogo& d, const QString& servidor) {
    // A reply counts only when it begins with a digit, as an SMTP status code does.
    const bool respondio = !d.respuesta.isEmpty() && d.respuesta.at(0).isDigit();
    QString causa;
    switch (rc) {
    case CURLE_COULDNT_RESOLVE_HOST:
        causa = QStringLiteral("No se encontró el servidor de correo %1");
        break;
    case CURLE_COULDNT_CONNECT:
        causa = QStringLiteral("No se pudo conectar con el servidor de correo %1 (conexión rechazada o inalcanzable)");
        break;
    case CURLE_OPERATION_TIMEDOUT:
        causa = QStringLiteral("El servidor de correo %1 no respondió a tiempo");
        break;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        causa = QStringLiteral("El certificado del servidor de correo %1 no es válido o no es de confianza");
        break;
    case CURLE_SSL_CONNECT_ERROR:
        causa = QStringLiteral("Falló la conexión segura (TLS) con el servidor de correo %1");
        break;
    case CURLE_LOGIN_DENIED:
        causa = QStringLiteral("El servidor de correo %1 rechazó el usuario o la contraseña");
        break;
    default:
        // With no more specific libcurl code, the cause follows the last command the server
        // answered; an empty command (a reply before any command was recorded) counts as the
        // message being refused.
        if (respondio && d.orden == QStringLiteral("RCPT"))
            causa = QStringLiteral("El servidor de correo %1 rechazó al destinatario");
        else if (respondio && d.orden == QStringLiteral("MAIL"))
            causa = QStringLiteral("El servidor de correo %1 rechazó al remitente");
        else if (respondio && (d.orden == QStringLiteral("DATA") || d.orden.isEmpty()))
            causa = QStringLiteral("El servidor de correo %1 rechazó el mensaje");
        else if (respondio && d.orden == QStringLiteral("AUTH"))
            causa = QStringLiteral("El servidor de correo %1 rechazó el usuario o la contraseña");
        else
            causa = QStringLiteral("Falló el envío por el servidor de correo %1");
        break;
    }
    // %1 is servidor, which EnviaCorreo passes as host and port, e.g. "mail.x:465".
    QString motivo = causa.arg(servidor) + QStringLiteral(". libcurl: ") + QString::fromUtf8(curl_easy_strerror(rc));
    // EnviaCorreo zero-fills the buffer, so this is empty unless libcurl wrote a message.
    if (textoError[0]) motivo += QStringLiteral(" (") + QString::fromUtf8(textoError).trimmed() + u')';
    if (respondio) motivo += QStringLiteral(". Respuesta del servidor: ") + d.respuesta;
    return motivo;
}

void iniciaCurl() {
    static std::once_flag una;
    // call_once keeps two sends started on different threads from both running curl_global_init.
    std::call_once(una, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

void AjustaServidorDesdeEntorno(ServidorCorreo& s) {
    bool ok = false;
    // The port changes only when the variable parses as an integer from 1 to 65535; otherwise
    // s.puerto stays. An empty CA variable also leaves s.archivoCa as it was.
    const int puerto = qEnvironmentVariableIntValue("ZQW_SMTP_PORT", &ok);
    if (ok && puerto > 0 && puerto < 65536) s.puerto = puerto;
    const QString ca = qEnvironmentVariable("ZQW_SMTP_CAFILE");
    if (!ca.isEmpty()) s.archivoCa = ca;
}

QStringList EntradasDe(const QString& lista) {
    const QString t = valorCabecera(lista);
    QStringList entradas;
    QString actual;
    bool comillas = false, angulo = false;
    for (const QChar c : t) {
        // Inside angle brackets a quote does not toggle, and inside quotes '<' and '>' do not, so
        // "\"Pérez, Ana\" <a@x>; b@y" gives two entries.
        if (c == u'"' && !angulo) comillas = !comillas;
        else if (c == u'<' && !comillas) angulo = true;
        else if (c == u'>' && !comillas) angulo = false;
        if ((c == u',' || c == u';') && !comillas && !angulo) {
            entradas << actual.trimmed();
            actual.clear();
        } else {
            actual += c;
        }
    }
    entradas << actual.trimmed();
    // Entries left empty, e.g. by "a@x,,b@y" or a trailing comma, are dropped.
    entradas.removeAll(QString());
    return entradas;
}

QStringList DireccionesDe(const QString& lista) {
    QStringList direcciones;
    for (QString e : EntradasDe(lista)) {
        const qsizetype abre = e.lastIndexOf(u'<');
        const qsizetype cierra = e.lastIndexOf(u'>');
        // The address is the trimmed text between the last '<' and a later '>'; without such a
        // pair the whole entry is the address. Example: "Ana <a@x>" gives "a@x".
        if (abre >= 0 && cierra > abre) e = e.mid(abre + 1, cierra - abre - 1).trimmed();
        if (!e.isEmpty()) direcciones << e;
    }
    return direcciones;
}

QByteArray ArmaMensaje(const MensajeCorreo& m, const QDateTime& fecha, const QString& idMensaje) {
    QByteArray s;
    s += "Date: " + fecha.toString(Qt::RFC2822Date).toLatin1() + "\r\n";
    s += "From: " + listaCabecera(m.de) + "\r\n";
    // No Bcc header is written: those addresses appear only in the envelope that EnviaCorreo gives
    // libcurl.
    s += "To: " + listaCabecera(m.para) + "\r\n";
    s += "Message-ID: <" + valorCabecera(idMensaje).toUtf8() + ">\r\n";
    s += "Subject: " + palabrasCodificadas(m.asunto) + "\r\n";
    s += "MIME-Version: 1.0\r\n";
    s += "Content-Type: text/plain; charset=UTF-8\r\n";
    s += "Content-Transfer-Encoding: quoted-printable\r\n";
    s += "\r\n";
    s += cuerpoCodificado(m.cuerpo);
    // Makes the message end with a line end even when the body does not.
    if (!s.endsWith("\r\n")) s += "\r\n";
    return s;
}

bool EnviaCorreo(const MensajeCorreo& m, const ServidorCorreo& s, QString* error) {
    // The reason is stored only when the caller passed a place for it.
    auto falla = [&](const QString& motivo) {
        if (error) *error = motivo;
        return false;
    };
    const QString servidor = valorCabecera(s.servidor);
    const QStringList remitentes = DireccionesDe(m.de);
    const QStringList destinos = DireccionesDe(m.para) + DireccionesDe(m.copiaOculta);
    if (servidor.isEmpty()) return falla(QStringLiteral("No se indicó el servidor de correo."));
    if (remitentes.isEmpty()) return falla(QStringLiteral("No se indicó el remitente del correo."));
    // The To list must yield an address of its own; recipients in Bcc alone are refused.
    if (DireccionesDe(m.para).isEmpty()) return falla(QStringLiteral("No se indicó el destinatario del correo."));
    // Only the first From address is used as the envelope sender and for the Message-ID's domain.
    const QString de = remitentes.first();

    iniciaCurl();
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl) return falla(QStringLiteral("No se pudo iniciar el envío del correo (libcurl)."));
    struct Lista {
        curl_slist* p = nullptr;
        ~Lista() { curl_slist_free_all(p); }
    } destinatarios;
    for (const QString& d : destinos)
        destinatarios.p = curl_slist_append(destinatarios.p, ("<" + d + ">").toUtf8().constData());
    // The Message-ID's domain is the sender's part after the last '@', or "localhost" when it has
    // none.
    const QString dominio = de.contains(u'@') ? de.section(u'@', -1) : QStringLiteral("localhost");
    Lectura lectura{ArmaMensaje(m, Ahora(),
                                QUuid::createUuid().toString(QUuid::WithoutBraces) + u'@' + dominio),
                    0};
    // A server name containing ':' is bracketed, e.g. "::1" becomes "[::1]", so that the port can
    // follow it in the URL.
    const QString anfitrion = servidor.contains(u':') ? u'[' + servidor + u']' : servidor;  // an IPv6 literal
    // Always smtps, TLS from the first byte, on s.puerto.
    const QByteArray url = ("smtps://" + anfitrion + u':' + QString::number(s.puerto)).toUtf8();
    const QByteArray remitente = ("<" + de + ">").toUtf8();
    const QByteArray usuario = s.usuario.toUtf8();
    const QByteArray clave = s.clave.toUtf8();
    const QByteArray ca = s.archivoCa.toLocal8Bit();
    char textoError[CURL_ERROR_SIZE] = {};

    // The recipient list, lectura, textoError and dialogo must stay alive until curl_easy_perform
    // returns, because libcurl keeps pointers to them.
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    curl_easy_setopt(c, CURLOPT_USERNAME, usuario.constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, clave.constData());
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, remitente.constData());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, destinatarios.p);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, &leeMensaje);
    curl_easy_setopt(c, CURLOPT_READDATA, &lectura);
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, static_cast<long>(s.esperaConexion));
    curl_easy_setopt(c, CURLOPT_TIMEOUT, static_cast<long>(s.esperaTotal));
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);  // time-outs without signals: it runs off the main thread
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, textoError);
    Dialogo dialogo;
    curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, &anotaDialogo);
    curl_easy_setopt(c, CURLOPT_DEBUGDATA, &dialogo);
    curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);  // the trace goes to anotaDialogo, never to stderr
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    // With archivoCa, that file is the only CA bundle; without it, on Windows, libcurl uses the
    // system's certificate store.
    if (!ca.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_CAINFO, ca.constData());
    } else {
#ifdef Q_OS_WIN
        curl_easy_setopt(c, CURLOPT_SSL_OPTIONS, static_cast<long>(CURLSSLOPT_NATIVE_CA));
#endif
    }

    const CURLcode rc = curl_easy_perform(c);
    // The failure names the host and port exactly as they went into the URL.
    if (rc != CURLE_OK) return falla(motivoFalla(rc, textoError, dialogo, anfitrion + u':' + QString::number(s.puerto)));
    return true;
}
