#include "correo.h"

#include "relojdetenido.h"
#include "smtpprueba.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpServer>

#include <functional>
#include <vector>

namespace {

ServidorCorreo servidorDe(const SmtpPrueba& smtp) {
    ServidorCorreo s;
    s.servidor = QStringLiteral("127.0.0.1");
    s.puerto = smtp.puerto();
    s.usuario = QStringLiteral("pedidos");
    s.clave = QStringLiteral("demo-smtp");
    s.archivoCa = smtp.archivoCa();
    return s;
}

MensajeCorreo mensaje() {
    MensajeCorreo m;
    m.de = QStringLiteral("pedidos@distribuidora.example");
    m.para = QStringLiteral("compras@tallernorte.example");
    m.asunto = QStringLiteral("PEDIDO NRO:1234 {1001} TALLER NORTE");
    m.cuerpo = QStringLiteral("CANT.     CÓDIGO                   DESCRIPCIÓN\r\n");
    return m;
}

// A port on which a socket listens and never says a word: the system completes the
// connection in its queue, and no greeting ever comes.
struct PuertoMudo {
    QTcpServer s;
    int puerto = 0;
    PuertoMudo() {
        if (s.listen(QHostAddress::LocalHost, 0)) puerto = s.serverPort();
    }
};

}  // namespace

// Subject and body reach the server exactly, through TLS, login and the envelope; the blind
// copy is in the envelope and nowhere in the headers. The test server decodes the body
// strictly and refuses a line over 76 characters, an "=" that is not an escape of two
// upper-case hex digits or a soft break, and an escape cut by a soft break.
TEST(Correo, DeliversSubjectBodyAndEnvelopeExactly) {
    const RelojDetenido reloj;
    SmtpPrueba smtp;
    ASSERT_TRUE(smtp.isValid()) << smtp.error().toStdString();
    MensajeCorreo m = mensaje();
    m.de = QStringLiteral("Distribuidora <pedidos@distribuidora.example>");
    m.copiaOculta = QStringLiteral("ventas@distribuidora.example");
    m.asunto = QStringLiteral("PEDIDO NRO:1234 {1001} CASA FERNÁNDEZ REPUESTOS — ÑANDÚ 😀 ") + QString(60, u'x');
    const QString largo = QString(90, u'é') + QStringLiteral(" = fin");
    m.cuerpo = QStringLiteral("CANT.     CÓDIGO                   DESCRIPCIÓN\r\n"
                              "2         AB-12                    Filtro de aceite \"O'Hara\"\r\n"
                              ".punto al comienzo\r\n"
                              "blancos al final   \r\n"
                              "salto\nsuelto y\tretorno\rsuelto\r\n"
                              "4         M8-41                    TORNILLO M8=41 x=20\r\n"
                              "MEDIDA x=\r\n") +
               largo + QStringLiteral("\r\n");
    // An escape at every column around the soft break.
    for (int k = 70; k <= 76; ++k) m.cuerpo += QString(k, u'x') + QStringLiteral("=é x=20\r\n");
    QString error;
    ASSERT_TRUE(EnviaCorreo(m, servidorDe(smtp), &error)) << error.toStdString();

    const auto r = smtp.recibidos();
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0].de, "pedidos@distribuidora.example");
    EXPECT_EQ(r[0].para, (QStringList{"compras@tallernorte.example", "ventas@distribuidora.example"}));
    EXPECT_EQ(r[0].login, "pedidos");
    EXPECT_EQ(r[0].asunto, m.asunto.trimmed());
    EXPECT_EQ(r[0].cuerpo, m.cuerpo.toUtf8());
    EXPECT_EQ(r[0].charset, "utf-8");
    EXPECT_EQ(r[0].cabecera("From"), m.de);
    EXPECT_EQ(r[0].cabecera("To"), m.para);
    EXPECT_FALSE(r[0].tieneCabecera("Bcc"));
    EXPECT_FALSE(r[0].crudo.contains("ventas@"));
    EXPECT_EQ(r[0].cabecera("Date"), reloj.ahora().toString(Qt::RFC2822Date));
    EXPECT_TRUE(r[0].cabecera("Message-ID").endsWith("@distribuidora.example>"));
    // Seven-bit lines of at most 76 characters: any server takes them.
    for (const QByteArray& linea : r[0].crudo.split('\n')) {
        EXPECT_LE(linea.size(), 77) << linea.constData();
        for (char c : linea) EXPECT_GT(static_cast<unsigned char>(c), 0) << "8-bit byte";
        for (char c : linea) EXPECT_LT(static_cast<unsigned char>(c), 128) << "8-bit byte";
    }
}

// Each encoded word of the subject decodes on its own to whole characters: the test server
// refuses a word that ends inside a character. The name is shifted a byte at a time, so that
// characters of two, three and four bytes fall across the end of a word.
TEST(Correo, EachEncodedWordOfTheSubjectHoldsWholeCharacters) {
    SmtpPrueba smtp;
    ASSERT_TRUE(smtp.isValid()) << smtp.error().toStdString();
    const QString nombre = QStringLiteral("ÁÉÍÓÚÑÜáéíóúñü").repeated(3) + QStringLiteral(" ") +
                           QStringLiteral("€—").repeated(8) + QStringLiteral(" ") + QStringLiteral("😀").repeated(12);
    QStringList asuntos;
    for (int k = 0; k < 4; ++k) {
        MensajeCorreo m = mensaje();
        m.asunto = QStringLiteral("PEDIDO NRO:1234 {1001} ") + QString(k, u'X') + nombre;
        asuntos << m.asunto;
        QString error;
        EXPECT_TRUE(EnviaCorreo(m, servidorDe(smtp), &error)) << k << ": " << error.toStdString();
    }
    const auto r = smtp.recibidos();
    ASSERT_EQ(r.size(), asuntos.size());
    for (qsizetype k = 0; k < r.size(); ++k) {
        EXPECT_EQ(r[k].asunto, asuntos[k]);
        EXPECT_GE(r[k].cabecera("Subject").count(QStringLiteral("=?UTF-8?B?")), 4);
    }
}

// Line breaks in a header value never make a header or a recipient of their own.
TEST(Correo, LineBreaksInHeaderValuesAreDropped) {
    SmtpPrueba smtp;
    ASSERT_TRUE(smtp.isValid()) << smtp.error().toStdString();
    MensajeCorreo m = mensaje();
    m.de = QStringLiteral("Pedidos\r\nBcc: intruso@example.com\r\n <pedidos@distribuidora.example>");
    m.asunto = QStringLiteral("PEDIDO\r\nBcc: intruso@example.com\r\n\r\ncuerpo falso");
    QString error;
    ASSERT_TRUE(EnviaCorreo(m, servidorDe(smtp), &error)) << error.toStdString();
    const auto r = smtp.recibidos();
    ASSERT_EQ(r.size(), 1);
    EXPECT_FALSE(r[0].tieneCabecera("Bcc"));
    EXPECT_EQ(r[0].para, QStringList{"compras@tallernorte.example"});
    EXPECT_EQ(r[0].cabecera("From"), "PedidosBcc: intruso@example.com <pedidos@distribuidora.example>");
    EXPECT_EQ(r[0].asunto, "PEDIDOBcc: intruso@example.comcuerpo falso");
    EXPECT_EQ(r[0].cuerpo, m.cuerpo.toUtf8());
}

// A refused login, no server, a certificate the system does not trust, a refused recipient
// and a server that never answers all fail within the time-outs, with the cause in Spanish,
// libcurl's words and the server's own reply where it gave one, on one line.
TEST(Correo, FailuresAreReportedWithinTheTimeoutsWithTheirCause) {
    SmtpPrueba smtp;
    ASSERT_TRUE(smtp.isValid()) << smtp.error().toStdString();
    PuertoMudo mudo;
    ASSERT_GT(mudo.puerto, 0);
    const QString destino = QStringLiteral("127.0.0.1:%1");
    struct Caso {
        const char* nombre;
        std::function<void(ServidorCorreo&, MensajeCorreo&)> cambia;
        QStringList dice;  // what the reason must hold
    };
    const std::vector<Caso> casos = {
        {"clave", [](ServidorCorreo& s, MensajeCorreo&) { s.clave = QStringLiteral("otra"); },
         {QString::fromUtf16(u"rechazó el usuario o la contraseña"), destino.arg(smtp.puerto()),
          "Login denied", "Respuesta del servidor: 535"}},
        {"certificado", [](ServidorCorreo& s, MensajeCorreo&) { s.archivoCa.clear(); },
         {QString::fromUtf16(u"certificado del servidor de correo"), "libcurl: "}},
        {"sin servidor", [](ServidorCorreo& s, MensajeCorreo&) { s.puerto = SmtpPrueba::puertoLibre(); },
         {QString::fromUtf16(u"No se pudo conectar con el servidor de correo 127.0.0.1:"), "conexión rechazada",
          "Couldn't connect to server"}},
        {"servidor en blanco", [](ServidorCorreo& s, MensajeCorreo&) { s.servidor.clear(); },
         {QString::fromUtf16(u"No se indicó el servidor de correo.")}},
        {"destinatario", [](ServidorCorreo&, MensajeCorreo& m) { m.para = QStringLiteral("rechazado@tallernorte.example"); },
         {QString::fromUtf16(u"rechazó al destinatario"), "Respuesta del servidor: 550 5.1.1",
          "Recipient address rejected"}},
        {"mudo",
         [&](ServidorCorreo& s, MensajeCorreo&) {
             s.puerto = mudo.puerto;
             s.esperaTotal = 2;
         },
         {QString::fromUtf16(u"no respondió a tiempo"), "Timeout was reached"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ServidorCorreo s = servidorDe(smtp);
        MensajeCorreo m = mensaje();
        c.cambia(s, m);
        QString error;
        QElapsedTimer reloj;
        reloj.start();
        EXPECT_FALSE(EnviaCorreo(m, s, &error));
        EXPECT_LT(reloj.elapsed(), 10000);
        for (const QString& parte : c.dice) EXPECT_TRUE(error.contains(parte)) << error.toStdString() << " / " << parte.toStdString();
        EXPECT_FALSE(error.contains(u'\n') || error.contains(u'\r')) << error.toStdString();
        // The login line, which carries the password, never reaches the reason.
        const QByteArray login = QByteArray(1, '\0') + s.usuario.toUtf8() + '\0' + s.clave.toUtf8();
        EXPECT_FALSE(error.contains(QString::fromLatin1(login.toBase64()))) << error.toStdString();
        if (std::string(c.nombre) == "mudo") {
            EXPECT_GE(reloj.elapsed(), 1500);  // it did wait for the server
        }
    }
    EXPECT_TRUE(smtp.recibidos().isEmpty());
}

// Address lists (commas or semicolons) reach every address; names keep their accents.
TEST(Correo, AddressListsAndNames) {
    EXPECT_EQ(DireccionesDe("  a@b.example "), QStringList{"a@b.example"});
    EXPECT_EQ(DireccionesDe("Ventas <ventas@b.example>;\"P\u00e9rez, Juan\" <jp@c.example>, d@e.example\r\n"),
              (QStringList{"ventas@b.example", "jp@c.example", "d@e.example"}));
    EXPECT_EQ(DireccionesDe(" ; , "), QStringList{});

    SmtpPrueba smtp;
    ASSERT_TRUE(smtp.isValid()) << smtp.error().toStdString();
    MensajeCorreo m = mensaje();
    m.de = QStringLiteral("Distribuidora Núñez <pedidos@distribuidora.example>");
    m.para = QStringLiteral("Compras Núñez <compras@tallernorte.example>; \"Pérez, Juan\" <jp@tallernorte.example>,"
                            "otro@tallernorte.example");
    m.copiaOculta = QStringLiteral("ventas@distribuidora.example; control@distribuidora.example");
    QString error;
    ASSERT_TRUE(EnviaCorreo(m, servidorDe(smtp), &error)) << error.toStdString();
    const auto r = smtp.recibidos();
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0].de, "pedidos@distribuidora.example");
    EXPECT_EQ(r[0].para, (QStringList{"compras@tallernorte.example", "jp@tallernorte.example", "otro@tallernorte.example",
                                      "ventas@distribuidora.example", "control@distribuidora.example"}));
    EXPECT_EQ(r[0].cabeceraLeida("From"), "Distribuidora Núñez <pedidos@distribuidora.example>");
    EXPECT_EQ(r[0].cabeceraLeida("To"),
              "Compras Núñez <compras@tallernorte.example>, Pérez, Juan <jp@tallernorte.example>, otro@tallernorte.example");
    EXPECT_FALSE(r[0].crudo.contains("control@"));
}
