#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A real SMTP server with implicit TLS on 127.0.0.1, on a free port, with a certificate
// authority made for it (tests/support/smtpserver.py, Debian's python3-aiosmtpd). It starts
// with the object and stops with it. While it lives, the program's mail goes to it
// (ZQW_SMTP_PORT and ZQW_SMTP_CAFILE are set, and restored afterwards).
class SmtpPrueba {
public:
    struct Recibido {
        QString de;                                // envelope sender
        QStringList para;                          // envelope recipients
        QString login;                             // the user that logged in
        QByteArray crudo;                          // the message as it arrived
        QString asunto;                            // Subject, decoded by Python's mail parser
        QList<QPair<QString, QString>> cabeceras;  // every header, in order, as it arrived
        QStringList cabecerasLeidas;               // the same values with encoded words decoded
        QString charset;
        QByteArray cuerpo;                         // body, transfer encoding undone
        QString cabecera(const QString& nombre) const;
        QString cabeceraLeida(const QString& nombre) const;
        bool tieneCabecera(const QString& nombre) const;
    };

    explicit SmtpPrueba(const QString& usuario = QStringLiteral("pedidos"),
                        const QString& clave = QStringLiteral("demo-smtp"));
    ~SmtpPrueba();
    SmtpPrueba(const SmtpPrueba&) = delete;
    SmtpPrueba& operator=(const SmtpPrueba&) = delete;

    bool isValid() const { return puerto_ > 0; }
    QString error() const { return error_; }
    int puerto() const { return puerto_; }
    QString archivoCa() const;

    // The messages taken so far, in the order they came.
    QList<Recibido> recibidos() const;

    // A port of 127.0.0.1 on which nothing listens.
    static int puertoLibre();

private:
    QTemporaryDir dir_;
    QProcess proceso_;
    int puerto_ = 0;
    QString error_;
    QByteArray puertoAntes_, caAntes_;
    bool habiaPuerto_ = false, habiaCa_ = false;
};
