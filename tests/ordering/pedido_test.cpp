// "Generar Pedido": the cart becomes a numbered order in one transaction, and the order goes
// to the customer by mail through a real TLS SMTP server on loopback.

#include "ventanafixture.h"

#include "smtpprueba.h"
#include "teclas.h"
#include "sqlliterals.h"

#include <QProcess>

namespace {

struct Producto {
    QString prod, codi, nomb, prec;
};

class Pedido : public VentanaPrincipal {
protected:
    void SetUp() override {
        VentanaPrincipal::SetUp();
        const auto filas = demo.query("SELECT prod,codi,nomb,prec FROM Productos WHERE acti=1 ORDER BY prod LIMIT 4");
        ASSERT_EQ(filas.size(), 4);
        for (const QStringList& r : filas) productos.append({r[0], r[1], r[2], r[3]});
        ASSERT_EQ(demo.value("SELECT COUNT(*) FROM ZQW_VORN.PediItemCar WHERE maqu='TEST'"), "0");
    }

    // A cart line written as the cart writes it.
    void agregaLinea(int orde, const Producto& p, int cant) {
        agregaLineaCarrito(orde, p.prod, p.codi, p.nomb, QString::number(cant), p.prec);
    }
    // The cart of lines 1, 2 and 4 (line 3 was removed earlier), loaded in the window.
    void carritoDeTres() {
        agregaLinea(1, productos[0], 2);
        agregaLinea(2, productos[1], 1);
        agregaLinea(4, productos[2], 15);
        f->TomaData1();
    }
    QString ultimoPedido() const { return demo.value("SELECT IFNULL(MAX(pedi),0) FROM ZQW_VORN.PediEnca"); }
    QString cuenta(const QString& sql) const { return demo.value("SELECT COUNT(*) " + sql); }
    static QString linea(const QString& a, const QString& b, const QString& c) {
        return a.leftJustified(10, u' ') + b.left(25).trimmed().leftJustified(25, u' ') + c.trimmed() + "\r\n";
    }
    bool bloqueada() const {
        return !f->cmdPedi[0]->isEnabled() && !f->cmdPedi[2]->isEnabled() && !f->stab->isEnabled() &&
               !f->cmdE->isEnabled() && f->fraSend->isVisible();
    }
    bool libre() const {
        for (QPushButton* b : f->cmdPedi)
            if (!b->isEnabled()) return false;
        return f->stab->isEnabled() && f->cmdE->isEnabled() && f->txtBus[0]->isEnabled() && !f->fraSend->isVisible();
    }
    void generaPedido() { f->cmdPedi[2]->click(); }

    QList<Producto> productos;
};

TEST_F(Pedido, CartOfLinesOneTwoFourBecomesAnOrderAndItsMail) {
    SmtpPrueba smtp;
    ASSERT_TRUE(smtp.isValid()) << smtp.error().toStdString();
    abre();
    // A price just below the cent as a double (22309899.999999996 ten-thousandths): the order
    // line carries it as the cart line holds it, never cut to 2230.9899.
    productos[1].prec = "2230.99";
    // An "=" in a description and accents in the name reach the customer unchanged: the test
    // server decodes the body strictly and each encoded word of the subject on its own. With
    // an order number of one to three digits, the name of one of the two orders puts an
    // accented letter across the border of two encoded words.
    productos[2].nomb = "TORNILLO M8=41 x=20";
    f->msClieNom = QString::fromUtf16(u"Compañía Ríos Íñíguez");
    carritoDeTres();
    const int nro = ultimoPedido().toInt() + 1;
    const QString ids = demo.value("SELECT group_concat(idca) FROM ZQW_VORN.PediItemCar WHERE maqu='TEST'");

    bool bloqueadaAlNumero = false;
    QString textoAlNumero;
    ui.onBox = [&](const ScriptedUi::Box&) {
        bloqueadaAlNumero = bloqueada();
        textoAlNumero = f->lblSend->text();
    };
    generaPedido();

    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes[0].icon, MsgIcon::Information);
    EXPECT_EQ(ui.boxes[0].title, QString::fromUtf16(u"Operación Realizada"));
    EXPECT_EQ(ui.boxes[0].text, QStringLiteral("Pedido Generado bajo el Nro: %1").arg(nro));
    EXPECT_TRUE(bloqueadaAlNumero);
    EXPECT_EQ(textoAlNumero, "Generando, aguarde por favor...");

    // Header, lines with the cart's numbers (the gap too), cart lines marked and kept.
    const auto enca = demo.query(QStringLiteral("SELECT clie,orig,equi,cerr,fech FROM ZQW_VORN.PediEnca WHERE pedi=%1").arg(nro));
    ASSERT_EQ(enca.size(), 1);
    EXPECT_EQ(enca[0].mid(0, 4), (QStringList{cliente, "fVorn", "TEST", "0"}));
    EXPECT_EQ(enca[0][4], reloj.ahora().toString("yyyyMMdd HH:mm:ss"));
    const auto items = demo.query(QStringLiteral("SELECT orde,prod,cant,prec FROM ZQW_VORN.PediItem WHERE pedi=%1 ORDER BY orde").arg(nro));
    ASSERT_EQ(items.size(), 3);
    const int ordes[] = {1, 2, 4}, cants[] = {2, 1, 15};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(items[i][0].toInt(), ordes[i]);
        EXPECT_EQ(items[i][1], productos[i].prod);
        EXPECT_EQ(items[i][2].toDouble(), cants[i]);
        EXPECT_DOUBLE_EQ(items[i][3].toDouble(), productos[i].prec.toDouble());
    }
    EXPECT_EQ(demo.value("SELECT group_concat(idca) FROM ZQW_VORN.PediItemCar WHERE maqu='TEST'"), ids);
    EXPECT_EQ(cuenta(QStringLiteral("FROM ZQW_VORN.PediItemCar WHERE maqu='TEST' AND pedi=%1").arg(nro)), "3");

    // The mail as it arrived.
    const auto r = smtp.recibidos();
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0].asunto, QString::fromUtf16(u"PEDIDO NRO:%1 {1001} COMPAÑÍA RÍOS ÍÑÍGUEZ").arg(nro));
    EXPECT_EQ(r[0].de, "pedidos@distribuidora.example");
    EXPECT_EQ(r[0].para, (QStringList{"compras@tallernorte.example", "ventas@distribuidora.example"}));
    EXPECT_EQ(r[0].cabecera("To"), "compras@tallernorte.example");
    EXPECT_FALSE(r[0].tieneCabecera("Bcc"));
    const QString cuerpo = linea("CANT.", QString::fromUtf16(u"CÓDIGO"), QString::fromUtf16(u"DESCRIPCIÓN")) +
                           linea("2", productos[0].codi, productos[0].nomb) +
                           linea("1", productos[1].codi, productos[1].nomb) +
                           linea("15", productos[2].codi, productos[2].nomb);
    EXPECT_EQ(r[0].cuerpo, cuerpo.toUtf8());
    EXPECT_TRUE(r[0].cuerpo.startsWith("CANT.     C\xc3\x93" "DIGO                   DESCRIPCI\xc3\x93N\r\n2         "));

    // Unlocked, the cart empty; the next order gets the next number.
    EXPECT_TRUE(libre());
    EXPECT_EQ(ValNum(f->grd1->MaxMin(FilaCarrito::orde, 0, Variant(true)), true).toDouble(), 0);
    agregaLinea(1, productos[3], 1);
    f->TomaData1();
    f->msClieNom = QString::fromUtf16(u"La Compañía Ñúñez Íñíguez");
    ui.onBox = nullptr;
    generaPedido();
    ASSERT_EQ(ui.boxes.size(), 2);
    EXPECT_EQ(ui.boxes[1].text, QStringLiteral("Pedido Generado bajo el Nro: %1").arg(nro + 1));
    EXPECT_EQ(cuenta(QStringLiteral("FROM ZQW_VORN.PediItem WHERE pedi=%1 AND orde=1 AND prod=%2").arg(nro + 1).arg(productos[3].prod)), "1");
    ASSERT_EQ(smtp.recibidos().size(), 2);
    EXPECT_EQ(smtp.recibidos()[1].asunto, QString::fromUtf16(u"PEDIDO NRO:%1 {1001} LA COMPAÑÍA ÑÚÑEZ ÍÑÍGUEZ").arg(nro + 1));
    EXPECT_EQ(ui.ended, 0);
}

TEST_F(Pedido, EmptyCartIsRefusedAndNothingIsWritten) {
    abre();
    const QString antes = ultimoPedido();
    generaPedido();
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes[0].icon, MsgIcon::Exclamation);
    EXPECT_EQ(ui.boxes[0].title, "Imposible Realizar");
    EXPECT_EQ(ui.boxes[0].text, "Debe tener items en el carrito");
    EXPECT_EQ(ultimoPedido(), antes);
    EXPECT_TRUE(libre());
}

// Who gets the mail: the customer's address when it is longer than 5 characters and holds
// "@"; the blind copy only when setting 64 is not blank.
TEST_F(Pedido, RecipientAndBlindCopy) {
    SmtpPrueba smtp;
    ASSERT_TRUE(smtp.isValid()) << smtp.error().toStdString();
    abre();
    struct Caso {
        QString mail, copia;
        QStringList destinos;  // empty: no mail
    };
    const Caso casos[] = {
        {"  compras@tallernorte.example  ", "   ", {"compras@tallernorte.example"}},
        {"a@b.c", "ventas@distribuidora.example", {}},
        {"a@b.cd", "ventas@distribuidora.example", {"a@b.cd", "ventas@distribuidora.example"}},
        {"sin-arroba.example", "ventas@distribuidora.example", {}},
        {"", "ventas@distribuidora.example", {}},
    };
    int enviados = 0, orde = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mail.toStdString());
        demo.exec(QStringLiteral("UPDATE Clientes SET mail='%1' WHERE clie='%2'").arg(c.mail, cliente));
        demo.exec(QStringLiteral("UPDATE Parametros SET valo='%1' WHERE nupa=64").arg(c.copia));
        agregaLinea(++orde, productos[0], 1);
        f->TomaData1();
        ui.boxes.clear();
        generaPedido();
        ASSERT_EQ(ui.boxes.size(), 1);  // the number, and no word about the mail
        const auto r = smtp.recibidos();
        if (c.destinos.isEmpty()) {
            EXPECT_EQ(r.size(), enviados);
        } else {
            ASSERT_EQ(r.size(), ++enviados);
            EXPECT_EQ(r.last().para, c.destinos);
            EXPECT_EQ(r.last().cabecera("To"), c.destinos[0]);
            EXPECT_FALSE(r.last().tieneCabecera("Bcc"));
        }
    }
}

// A mail that cannot go: its cause goes to Error.log for support (no error box, the program
// goes on), then the box after the number box; the order stands and the cart is empty.
TEST_F(Pedido, MailFailureIsLoggedAndReportedAfterTheNumberAndTheOrderStands) {
    abre();
    enum class Falla { Clave, SinServidor, Destinatario, SinParametro };
    const struct {
        Falla falla;
        const char16_t* causa;
    } casos[] = {
        {Falla::Clave, u"rechazó el usuario o la contraseña. libcurl: Login denied. Respuesta del servidor: 535"},
        {Falla::SinServidor, u"No se pudo conectar con el servidor de correo 127.0.0.1:"},
        {Falla::Destinatario, u"rechazó al destinatario. libcurl: Failed sending data to the peer (RCPT failed: 550)"},
        {Falla::SinParametro, u"Falta el parámetro 62 del correo"},  // last: the setting stays deleted
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(static_cast<int>(c.falla));
        std::unique_ptr<SmtpPrueba> smtp;
        if (c.falla == Falla::Clave || c.falla == Falla::Destinatario) {
            smtp = std::make_unique<SmtpPrueba>(QStringLiteral("pedidos"), c.falla == Falla::Clave
                                                                                  ? QStringLiteral("otra-clave")
                                                                                  : QStringLiteral("demo-smtp"));
            ASSERT_TRUE(smtp->isValid()) << smtp->error().toStdString();
        } else {
            qputenv("ZQW_SMTP_PORT", QByteArray::number(SmtpPrueba::puertoLibre()));
        }
        if (c.falla == Falla::SinParametro) demo.exec("DELETE FROM Parametros WHERE nupa=62");
        if (c.falla == Falla::Destinatario)
            demo.exec(QStringLiteral("UPDATE Clientes SET mail='rechazado@tallernorte.example' WHERE clie='%1'")
                          .arg(cliente));
        agregaLinea(1, productos[0], 3);
        f->TomaData1();
        const int nro = ultimoPedido().toInt() + 1;
        ui.boxes.clear();
        QString logAlAviso;
        ui.onBox = [&](const ScriptedUi::Box& b) {
            if (b.title == QString::fromUtf16(u"Atención")) logAlAviso = ultimoError();
        };
        generaPedido();
        ui.onBox = nullptr;
        qunsetenv("ZQW_SMTP_PORT");
        ASSERT_EQ(ui.boxes.size(), 2);
        EXPECT_EQ(ui.boxes[0].text, QStringLiteral("Pedido Generado bajo el Nro: %1").arg(nro));
        EXPECT_EQ(ui.boxes[1].icon, MsgIcon::Information);
        EXPECT_EQ(ui.boxes[1].title, QString::fromUtf16(u"Atención"));
        EXPECT_EQ(ui.boxes[1].text, QString::fromUtf16(u"No se enviará Mail, informar al soporte técnico"));
        // The block was written before the box, and only one block per failure.
        EXPECT_TRUE(logAlAviso.contains("Form:fVorn Paso:EnviaMail")) << logAlAviso.toStdString();
        EXPECT_TRUE(logAlAviso.contains(QString::fromUtf16(c.causa))) << logAlAviso.toStdString();
        EXPECT_EQ(ultimoError(), logAlAviso);
        EXPECT_EQ(cuenta(QStringLiteral("FROM ZQW_VORN.PediItem WHERE pedi=%1").arg(nro)), "1");
        EXPECT_EQ(cuenta("FROM ZQW_VORN.PediItemCar WHERE maqu='TEST' AND pedi=0"), "0");
        EXPECT_EQ(ValNum(f->grd1->MaxMin(FilaCarrito::orde, 0, Variant(true)), true).toDouble(), 0);
        EXPECT_TRUE(libre());
        if (smtp) {
            EXPECT_TRUE(smtp->recibidos().isEmpty());
        }
    }
    EXPECT_EQ(ui.ended, 0);
    // Four failures, four blocks: the log keeps each of them.
    QFile log(cwd.file("Error.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll().count("Paso:EnviaMail"), 4);
}

// The window stays painted while the mail goes out, takes no input, and a close asked for
// meanwhile comes once the road is over.
TEST_F(Pedido, WhileTheMailGoesTheWindowIsLockedAndCloseWaits) {
    SmtpPrueba smtp;
    ASSERT_TRUE(smtp.isValid()) << smtp.error().toStdString();
    abre();
    carritoDeTres();
    bool visto = false, cerroDurante = false;
    ui.onPump = [&] {
        if (visto) return;
        visto = true;
        EXPECT_TRUE(bloqueada());
        EXPECT_EQ(f->lblSend->text(), "Enviando, aguarde por favor...");
        EXPECT_TRUE(ui.busy);
        // Clicks and keys meanwhile are dropped, not kept for afterwards.
        clic(f->cmdPedi[2]);
        clic(f->cmdPedi[0]);
        pulsa(f->txtBus[1]->editor(), 0, "x");
        f->close();
        cerroDurante = !f->isVisible();
    };
    generaPedido();
    ui.onPump = nullptr;
    EXPECT_TRUE(visto);
    EXPECT_FALSE(cerroDurante);
    EXPECT_EQ(smtp.recibidos().size(), 1);
    EXPECT_TRUE(libre());
    EXPECT_FALSE(ui.busy);
    const int cajas = ui.boxes.size();
    vacia();
    EXPECT_FALSE(f->isVisible());  // the close asked for during the mail
    EXPECT_EQ(ui.boxes.size(), cajas);
    EXPECT_EQ(f->txtBus[1]->v().toString(), "");
    EXPECT_EQ(cuenta("FROM ZQW_VORN.PediItemCar WHERE maqu='TEST' AND pedi=0"), "0");
}

// A cart line that another instance removed or ordered after the cart was shown is left out:
// no order line for it, no cart line made up in its place, never ordered twice.
TEST_F(Pedido, LineGoneOrOrderedElsewhereIsSkipped) {
    abre();
    carritoDeTres();
    demo.exec("DELETE FROM ZQW_VORN.PediItemCar WHERE maqu='TEST' AND orde=2");
    demo.exec("UPDATE ZQW_VORN.PediItemCar SET pedi=999999 WHERE maqu='TEST' AND orde=4");
    qputenv("ZQW_SMTP_PORT", QByteArray::number(SmtpPrueba::puertoLibre()));
    const int nro = ultimoPedido().toInt() + 1;
    generaPedido();
    qunsetenv("ZQW_SMTP_PORT");
    EXPECT_EQ(ui.boxes.value(0).text, QStringLiteral("Pedido Generado bajo el Nro: %1").arg(nro));
    EXPECT_EQ(demo.value(QStringLiteral("SELECT group_concat(orde) FROM ZQW_VORN.PediItem WHERE pedi=%1").arg(nro)), "1");
    EXPECT_EQ(cuenta("FROM ZQW_VORN.PediItemCar WHERE maqu='TEST'"), "2");
    EXPECT_EQ(demo.value("SELECT pedi FROM ZQW_VORN.PediItemCar WHERE maqu='TEST' AND orde=4"), "999999");
    EXPECT_EQ(demo.value("SELECT pedi FROM ZQW_VORN.PediItemCar WHERE maqu='TEST' AND orde=1"), QString::number(nro));
}

// When every line went elsewhere meanwhile there is no order: rolled back before the
// empty-cart message, so that nobody waits on the order's lock while it is up; nothing
// written, the window unlocked and the cart shown as it now is.
TEST_F(Pedido, NoLineLeftGivesNoOrder) {
    SmtpPrueba smtp;
    ASSERT_TRUE(smtp.isValid()) << smtp.error().toStdString();
    abre();
    carritoDeTres();
    demo.exec("DELETE FROM ZQW_VORN.PediItemCar WHERE maqu='TEST'");
    const QString antes = ultimoPedido();
    ui.onBox = [&](const ScriptedUi::Box&) {
        // Fails (after the test connection's wait) while the lock is held.
        demo.exec("BEGIN IMMEDIATE; UPDATE ZQW_VORN.PediItemCar SET cant=cant WHERE idca<0; COMMIT");
    };
    generaPedido();
    ui.onBox = nullptr;
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes[0].icon, MsgIcon::Exclamation);
    EXPECT_EQ(ui.boxes[0].text, "Debe tener items en el carrito");
    EXPECT_EQ(ultimoPedido(), antes);
    EXPECT_TRUE(smtp.recibidos().isEmpty());
    EXPECT_TRUE(libre());
    EXPECT_EQ(ValNum(f->grd1->MaxMin(FilaCarrito::orde, 0, Variant(true)), true).toDouble(), 0);
}

// A number of 0 or less: rolled back, the support message, and the whole window unlocked.
TEST_F(Pedido, NumberNotPositiveRollsBackAndUnlocks) {
    SmtpPrueba smtp;
    ASSERT_TRUE(smtp.isValid()) << smtp.error().toStdString();
    abre();
    carritoDeTres();
    for (int numero : {-2, 0}) {
        SCOPED_TRACE(numero);
        // The next identity the table gives is this number.
        demo.exec("DELETE FROM ZQW_VORN.PediEnca");
        demo.exec(QStringLiteral("INSERT INTO ZQW_VORN.PediEnca (pedi,fech,clie,orig,equi,cerr) VALUES "
                                 "(%1,'20240101 00:00:00','x','x','x',0)")
                      .arg(numero - 1));
        demo.exec("UPDATE ZQW_VORN.sqlite_sequence SET seq=-10 WHERE name='PediEnca'");
        ui.boxes.clear();
        generaPedido();
        ASSERT_EQ(ui.boxes.size(), 1);
        EXPECT_EQ(ui.boxes[0].icon, MsgIcon::Exclamation);
        EXPECT_EQ(ui.boxes[0].title, "Imposible Realizar");
        EXPECT_EQ(ui.boxes[0].text, "Hay un inconveniente, consulte con soporte");
        EXPECT_EQ(cuenta("FROM ZQW_VORN.PediEnca"), "1");
        EXPECT_EQ(cuenta("FROM ZQW_VORN.PediItem WHERE pedi<=0"), "0");
        EXPECT_EQ(cuenta("FROM ZQW_VORN.PediItemCar WHERE maqu='TEST' AND pedi=0"), "3");
        EXPECT_TRUE(smtp.recibidos().isEmpty());
        EXPECT_TRUE(libre());
    }
}

// A failure on the second line, in a statement the database refuses (the data object's trap)
// or in the line's own values (the road's trap): rolled back before the error box, so that
// nobody waits on the order's locks while it is up; nothing of the order left, the cart
// untouched, and the program ends.
TEST_F(Pedido, AFailureOnTheSecondLineLeavesNothingAndNoLockWhileItsBoxIsUp) {
    SmtpPrueba smtp;
    ASSERT_TRUE(smtp.isValid()) << smtp.error().toStdString();
    const struct {
        const char* que;
        QString prepara, deshace;
        Variant cantidad;  // the second line's quantity in the cart grid, when not Empty
        const char* enLog;
        const char* ado;  // the database's own error line, or none
    } casos[] = {
        {"a statement refused",
         "CREATE TRIGGER ZQW_VORN.rechaza BEFORE INSERT ON PediItem WHEN NEW.orde=2 "
         "BEGIN SELECT RAISE(ABORT,'rechazado'); END",
         "DROP TRIGGER ZQW_VORN.rechaza", Variant(), "rechazado", "\r\nAdo: rechazado, 1811 ,ZQW SQLite,23000\r\n"},
        {"a quantity no number holds", QString(), QString(), Variant("1E999"), "Paso:cmdPedi_Click", nullptr},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.que);
        if (!c.prepara.isEmpty()) demo.exec(c.prepara);
        // A window of its own: the one before ended with the program.
        f->hide();
        f = std::make_unique<fVorn>();
        f->msClie = cliente;
        f->msClieNom = "Taller Norte";
        abre();
        carritoDeTres();
        if (!c.cantidad.isEmpty()) f->grd1->setGset(FilaCarrito::cant, 1, c.cantidad);
        const QString antes = ultimoPedido();
        ui.boxes.clear();
        ui.ended = 0;
        bool libreAlError = false;
        ui.onBox = [&](const ScriptedUi::Box& b) {
            if (b.icon != MsgIcon::Critical) return;
            libreAlError = demo.query("SELECT COUNT(*) FROM ZQW_VORN.PediEnca").size() == 1;
            // Fails (after the test connection's wait) while the lock is held.
            demo.exec("BEGIN IMMEDIATE; UPDATE ZQW_VORN.PediItemCar SET cant=cant WHERE idca<0; COMMIT");
            libreAlError = libreAlError && demo.value(QStringLiteral("SELECT COUNT(*) FROM ZQW_VORN.PediEnca "
                                                                     "WHERE pedi>%1").arg(antes)) == "0";
        };
        generaPedido();
        ui.onBox = nullptr;
        ASSERT_FALSE(ui.boxes.isEmpty());
        EXPECT_EQ(ui.boxes.last().title, "ERROR Detectado.");
        EXPECT_TRUE(libreAlError);
        EXPECT_EQ(ui.ended, 1);
        EXPECT_EQ(ultimoPedido(), antes);
        EXPECT_EQ(cuenta(QStringLiteral("FROM ZQW_VORN.PediItem WHERE pedi>%1").arg(antes)), "0");
        EXPECT_EQ(cuenta("FROM ZQW_VORN.PediItemCar WHERE maqu='TEST' AND pedi=0"), "3");
        EXPECT_TRUE(smtp.recibidos().isEmpty());
        EXPECT_TRUE(ultimoError().contains(c.enLog)) << ultimoError().toStdString();
        esperaAdo(c.ado);
        if (!c.deshace.isEmpty()) demo.exec(c.deshace);
        demo.exec("DELETE FROM ZQW_VORN.PediItemCar WHERE maqu='TEST'");
    }
}

// Another program holding the order database's write lock for a moment, short or long (well
// within the 30 s a statement waits): the order waits for it, as a single statement does, and
// is made in full.
TEST_F(Pedido, AMomentaryLockHeldByAnotherProgramIsWaitedFor) {
    abre();
    qputenv("ZQW_SMTP_PORT", QByteArray::number(SmtpPrueba::puertoLibre()));
    for (const char* ms : {"2000", "6000"}) {
        SCOPED_TRACE(ms);
        carritoDeTres();
        ui.boxes.clear();
        QProcess otro;
        otro.start(QStringLiteral(ZQW_OTRA_INSTANCIA), {"retiene", demo.vornPath(), ms});
        while (!otro.canReadLine()) ASSERT_TRUE(otro.waitForReadyRead(30000)) << otro.errorString().toStdString();
        ASSERT_EQ(otro.readLine(), "retenida\n");
        const int nro = ultimoPedido().toInt() + 1;
        EXPECT_NO_THROW(generaPedido());
        ASSERT_TRUE(otro.state() == QProcess::NotRunning || otro.waitForFinished(30000));
        EXPECT_EQ(otro.exitCode(), 0);
        EXPECT_EQ(otro.readAll(), "soltada\n");
        EXPECT_EQ(ui.ended, 0);
        EXPECT_EQ(ui.boxes.value(0).text, QStringLiteral("Pedido Generado bajo el Nro: %1").arg(nro));
        EXPECT_EQ(demo.value(QStringLiteral("SELECT group_concat(orde) FROM ZQW_VORN.PediItem WHERE pedi=%1").arg(nro)), "1,2,4");
        EXPECT_EQ(cuenta(QStringLiteral("FROM ZQW_VORN.PediItemCar WHERE maqu='TEST' AND pedi=%1").arg(nro)), "3");
    }
    qunsetenv("ZQW_SMTP_PORT");
}

// Two instances of the program on this workstation, each with its customer's cart, press
// "Generar Pedido" at the same moment: two complete orders, no line in both.
TEST_F(Pedido, TwoInstancesOrderingAtOnceMakeTwoCompleteOrders) {
    const QString otroCliente =
        demo.value(QStringLiteral("SELECT clie FROM Clientes WHERE clie<>'%1' ORDER BY clie LIMIT 1").arg(cliente));
    ASSERT_FALSE(otroCliente.isEmpty());
    abre();
    carritoDeTres();
    for (int orde = 1; orde <= 3; ++orde)
        demo.exec(QStringLiteral("INSERT INTO ZQW_VORN.PediItemCar (fsis,maqu,clie,orde,prod,codi,nomb,cant,prec,pedi) "
                                 "SELECT '20240101 10:00:00','TEST','%1',%2,prod,codi,nomb,%2,prec,0 FROM Productos "
                                 "WHERE prod=%3")
                      .arg(otroCliente)
                      .arg(orde)
                      .arg(productos[3 - orde].prod));
    qputenv("ZQW_SMTP_PORT", QByteArray::number(SmtpPrueba::puertoLibre()));
    const QString antes = ultimoPedido();
    QProcess otra;
    otra.start(QStringLiteral(ZQW_OTRA_INSTANCIA), {"pide", demo.connectionString(), otroCliente});
    while (!otra.canReadLine()) ASSERT_TRUE(otra.waitForReadyRead(30000)) << otra.errorString().toStdString();
    ASSERT_EQ(otra.readLine(), "listo\n");
    otra.write("\n");
    ASSERT_TRUE(otra.waitForBytesWritten(30000));
    EXPECT_NO_THROW(generaPedido());
    ASSERT_TRUE(otra.state() == QProcess::NotRunning || otra.waitForFinished(60000));
    qunsetenv("ZQW_SMTP_PORT");
    EXPECT_EQ(otra.exitCode(), 0);
    EXPECT_EQ(ui.ended, 0);

    // Each order is its customer's cart, line for line, and marks that cart.
    const QString salida = QString::fromUtf8(otra.readAllStandardOutput());
    auto pedido = [&](const QString& clie) {
        return demo.value(QStringLiteral("SELECT group_concat(pedi) FROM ZQW_VORN.PediEnca WHERE pedi>%1 AND clie='%2'")
                              .arg(antes, clie));
    };
    const QString nuestro = pedido(cliente), suyo = pedido(otroCliente);
    EXPECT_EQ(ui.boxes.value(0).text.toStdString(), ("Pedido Generado bajo el Nro: " + nuestro).toStdString());
    EXPECT_TRUE(salida.startsWith("BOX Pedido Generado bajo el Nro: " + suyo + "\n")) << salida.toStdString();
    auto lineas = [&](const QString& pedi) {
        return demo.value("SELECT group_concat(orde||':'||prod||':'||cant) FROM (SELECT * FROM ZQW_VORN.PediItem "
                          "WHERE pedi=" + pedi + " ORDER BY orde)");
    };
    EXPECT_EQ(lineas(nuestro).toStdString(),
              QStringLiteral("1:%1:2,2:%2:1,4:%3:15").arg(productos[0].prod, productos[1].prod, productos[2].prod).toStdString());
    EXPECT_EQ(lineas(suyo).toStdString(),
              QStringLiteral("1:%1:1,2:%2:2,3:%3:3").arg(productos[2].prod, productos[1].prod, productos[0].prod).toStdString());
    EXPECT_EQ(cuenta(QStringLiteral("FROM ZQW_VORN.PediItemCar WHERE clie='%1' AND pedi=%2").arg(cliente, nuestro)), "3");
    EXPECT_EQ(cuenta(QStringLiteral("FROM ZQW_VORN.PediItemCar WHERE clie='%1' AND pedi=%2").arg(otroCliente, suyo)), "3");
}

// A price the currency cannot hold (a REAL of 1e20 in the demo's money column) is refused
// through the trap, as the server refuses it: never ordered with its sign turned.
TEST_F(Pedido, APriceTheCurrencyCannotHoldIsRefusedThroughTheTrap) {
    abre();
    agregaLinea(1, productos[0], 2);
    demo.exec("UPDATE ZQW_VORN.PediItemCar SET prec=1e20 WHERE maqu='TEST'");
    const QString antes = ultimoPedido();
    EXPECT_THROW(
        {
            f->TomaData1();
            generaPedido();
        },
        ProgramEnded);
    EXPECT_EQ(ui.boxes.value(0).title, "ERROR Detectado.");
    EXPECT_TRUE(ultimoError().contains("Overflow")) << ultimoError().toStdString();
    EXPECT_EQ(ultimoPedido(), antes);
    EXPECT_EQ(cuenta("FROM ZQW_VORN.PediItem WHERE prec<0"), "0");
}

}  // namespace
