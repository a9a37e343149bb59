#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

// One plain-text e-mail.
// Each address field is an address list: one or more addresses, each bare or a name and
// <address>, separated by commas or semicolons.
struct MensajeCorreo {
    QString de;           // From
    QString para;         // To
    QString copiaOculta;  // blind copy: goes in the envelope only, never in a header; empty for none
    QString asunto;
    QString cuerpo;       // lines end in CR LF
};

// The SMTP server a message goes through: implicit TLS (smtps), the server's certificate
// checked against the system's CA store unless a CA file is named, login with user and password.
struct ServidorCorreo {
    QString servidor;
    int puerto = 465;
    QString usuario;
    QString clave;
    QString archivoCa;        // certificates to trust instead of the system's; empty: the system's
    int esperaConexion = 10;  // seconds to reach the server
    int esperaTotal = 30;     // seconds for the whole delivery, connection included
};

// Takes the port and the CA file from the environment (ZQW_SMTP_PORT, ZQW_SMTP_CAFILE) when
// they are set: a test server or a private certificate authority, never needed in production.
void AjustaServidorDesdeEntorno(ServidorCorreo& s);

// The message as it goes over the wire: Date, From, To, Message-ID, a MIME-encoded Subject
// and a UTF-8 body in quoted-printable. CR and LF never survive in a header value.
QByteArray ArmaMensaje(const MensajeCorreo& m, const QDateTime& fecha, const QString& idMensaje);

// The entries of an address list ("a@x.example, Name <b@y.example>; c@z.example"), split at
// commas and semicolons outside quotes and angle brackets, without control characters.
QStringList EntradasDe(const QString& lista);
// The bare addresses of an address list.
QStringList DireccionesDe(const QString& lista);

// Sends the message; blocks until the server took it, refused it, or the time-outs ran out.
// Safe to call from a worker thread. False on failure, with the reason in `error`, on one line:
// what went wrong in Spanish (no server, refused connection, time-out, certificate, login,
// recipient...), then libcurl's own text and the server's last reply.
bool EnviaCorreo(const MensajeCorreo& m, const ServidorCorreo& s, QString* error = nullptr);
