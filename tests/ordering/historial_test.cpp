// The order history and the lines of one order, on the demo database: the two tabs as the
// customer uses them, with orders and documents written straight into the database as the
// order road and the distributor's own system write them.

#include "ventanafixture.h"
#include "smtpprueba.h"
#include "teclas.h"

#include <QSignalBlocker>
#include <QTabBar>

namespace {

struct Linea {
    int orde;
    int prod;
    double cant;
};

struct LineaDoc {
    int pedi;
    int orde;
    int prod;
    double cant;
};

class Historial : public VentanaPrincipal {
protected:
    // The texts of a grid's data rows: the rows below the title up to the first empty one.
    QList<QStringList> filasDe(int g) const {
        FlexGrid* m = f->msg[g];
        QList<QStringList> out;
        for (int r = m->FixedRows(); r < m->Rows(); ++r) {
            QStringList fila;
            bool vacia = true;
            for (int c = 0; c < m->Cols(); ++c) {
                fila << m->TextMatrix(r, c);
                if (!fila.last().trimmed().isEmpty()) vacia = false;
            }
            if (vacia) break;
            out << fila;
        }
        return out;
    }
    // The order list's row of one order (Pedido, Fecha, Estado, Pedido, Pendiente).
    QStringList filaPedido(int pedi) const {
        for (const QStringList& fila : filasDe(2))
            if (fila[0] == QString::number(pedi)) return fila;
        return {};
    }
    // The lines grid as (code, ordered, pending).
    QList<QStringList> lineas() const {
        QList<QStringList> out;
        for (const QStringList& fila : filasDe(3)) out << QStringList{fila[0], fila[2], fila[3]};
        return out;
    }

    // The customer clicks tab `tab` coming from the cart tab.
    void muestra(int tab) {
        f->stab->setCurrentIndex(0);
        f->stab->setCurrentIndex(tab);
    }
    // The customer opens the chooser's tab and picks the order.
    void elige(int pedi) {
        muestra(2);
        const QString prefijo = QStringLiteral("{%1} ").arg(pedi);
        for (int i = 0; i < f->cbt->ListCount(); ++i)
            if (f->cbt->List(i).startsWith(prefijo)) {
                f->cbt->setListIndex(i);
                return;
            }
        ADD_FAILURE() << "order " << pedi << " not in the chooser";
    }

    // A new order of the customer, as the order road writes it; returns its number.
    int pedido(const QString& fech, int cerr, const QList<Linea>& lineas,
               const QString& clie = QString()) {
        demo.exec(QStringLiteral("INSERT INTO ZQW_VORN.PediEnca (fech,clie,orig,equi,cerr) "
                                 "VALUES ('%1','%2','fVorn','TEST',%3)")
                      .arg(fech, clie.isEmpty() ? cliente : clie)
                      .arg(cerr));
        const int pedi = demo.value("SELECT MAX(pedi) FROM ZQW_VORN.PediEnca").toInt();
        for (const Linea& l : lineas)
            demo.exec(QStringLiteral("INSERT INTO ZQW_VORN.PediItem VALUES (%1,%2,%3,%4,100)")
                          .arg(pedi)
                          .arg(l.orde)
                          .arg(l.prod)
                          .arg(l.cant));
        return pedi;
    }
    // A document of the distributor with its lines.
    void documento(int tipo, const QList<LineaDoc>& lineas, const QString& clie = QString()) {
        const int inte = demo.value("SELECT IFNULL(MAX(inte),0)+1 FROM DocuEnca").toInt();
        demo.exec(QStringLiteral("INSERT INTO DocuEnca VALUES (%1,'%2',%3)")
                      .arg(inte)
                      .arg(clie.isEmpty() ? cliente : clie)
                      .arg(tipo));
        for (const LineaDoc& l : lineas)
            demo.exec(QStringLiteral("INSERT INTO DocuItem VALUES (%1,%2,%3,%4,%5)")
                          .arg(inte)
                          .arg(l.pedi)
                          .arg(l.orde)
                          .arg(l.prod)
                          .arg(l.cant));
    }
    QString codigo(int prod) const {
        return demo.value(QStringLiteral("SELECT codi FROM Productos WHERE prod=%1").arg(prod));
    }
};

QString conLineas(const QStringList& lineas) {
    QString s;
    for (const QString& l : lineas) s += l + "\r\n";
    return s;
}

TEST_F(Historial, BothLoadsBuildTheirStatementsExactly) {
    abre();
    const QString c = "'    1001'";
    const QString lista = conLineas(
        {"SELECT pedi,MAX(fech) fech,",
         "(CASE WHEN MAX(cerr)=1 THEN 'CERRADO' WHEN SUM(canp)<=0 THEN 'COMPLETO' ELSE 'PENDIENTE' END) esta,",
         " SUM(cant) cant,(CASE WHEN SUM(canp)<0  THEN 0 ELSE SUM(canp) END) canp ",
         "FROM(",
         "  SELECT i.pedi,i.prod,i.cant,i.cant canp,e.cerr,e.fech ",
         "  FROM ZQW_VORN.dbo.PediItem i",
         "  LEFT JOIN ZQW_VORN.dbo.PediEnca e ON e.pedi=i.pedi",
         "  WHERE e.clie=" + c,
         "  AND i.pedi<>0",
         "  UNION ALL",
         "  SELECT i.pedi,i.prod,0 cant,(CASE WHEN e.tipo=3 THEN i.cant ELSE -i.cant END) canp,0 cerr,'19800101' fech ",
         "  FROM DocuItem i",
         "  LEFT JOIN DocuEnca e ON e.inte=i.inte",
         "  WHERE e.clie=" + c,
         "  AND i.pedi<>0",
         ") tmp",
         "GROUP BY pedi",
         "ORDER BY pedi DESC"});
    const auto detalle = [&](const QString& pedi) {
        return conLineas(
            {"SELECT orde,tmp.prod,p.codi,p.nomb,SUM(cant) cant, SUM(canp) canp",
             "FROM(",
             "  SELECT i.pedi,i.orde,i.prod,i.cant,i.cant canp ",
             "  FROM ZQW_VORN.dbo.PediItem i",
             "  LEFT JOIN ZQW_VORN.dbo.PediEnca e ON e.pedi=i.pedi",
             "  WHERE e.clie=" + c,
             "  AND i.prod>0",
             "  AND i.pedi<>0",
             "  UNION ALL",
             "  SELECT i.pedi,i.orde,i.prod,0 cant,(CASE WHEN e.tipo=3 THEN i.cant ELSE -i.cant END) canp ",
             "  FROM DocuItem i",
             "  LEFT JOIN DocuEnca e ON e.inte=i.inte",
             "  WHERE e.clie=" + c,
             "  AND i.prod>0",
             "  AND i.pedi<>0",
             ") tmp",
             "LEFT JOIN Productos p ON p.prod=tmp.prod",
             "WHERE pedi=" + pedi,
             "GROUP BY orde,tmp.prod,p.codi,p.nomb",
             "ORDER BY orde"});
    };
    muestra(1);
    EXPECT_EQ(SQLcmd, lista);
    // Nothing chosen yet: order 0, which no line has.
    f->TomaData3();
    EXPECT_EQ(SQLcmd, detalle("0"));
    EXPECT_TRUE(lineas().isEmpty());
    const int ultimo = demo.value("SELECT MAX(pedi) FROM ZQW_VORN.PediEnca WHERE clie='    1001'").toInt();
    elige(ultimo);
    EXPECT_EQ(SQLcmd, detalle(QString::number(ultimo)));
    EXPECT_FALSE(lineas().isEmpty());
    EXPECT_EQ(ui.ended, 0);
}

TEST_F(Historial, PendingQuantitiesFollowTheDocuments) {
    abre();
    const int a = demo.value("SELECT MIN(prod) FROM Productos WHERE prod>10").toInt();
    const int b = a + 1;
    const int pedi = pedido("20261210 09:30:00", 0, {{1, a, 10}, {3, b, 5}});
    const QString ca = codigo(a), cb = codigo(b);
    struct Paso {
        const char* que;
        std::function<void()> hace;
        QStringList fila;          // Estado, Pedido, Pendiente
        QList<QStringList> lineas;  // Código, Pedido, Pendiente
    };
    const Paso pasos[] = {
        {"nothing delivered", [] {}, {"PENDIENTE", "15", "15"}, {{ca, "10", "10"}, {cb, "5", "5"}}},
        {"4 of 10 delivered", [&] { documento(1, {{pedi, 1, a, 4}}); }, {"PENDIENTE", "15", "11"},
         {{ca, "10", "6"}, {cb, "5", "5"}}},
        {"the rest delivered over two documents", [&] {
             documento(1, {{pedi, 1, a, 6}});
             documento(2, {{pedi, 3, b, 5}});
         }, {"COMPLETO", "15", " "}, {{ca, "10", " "}, {cb, "5", " "}}},
        {"2 more than ordered", [&] { documento(1, {{pedi, 1, a, 2}}); }, {"COMPLETO", "15", " "},
         {{ca, "10", "-2"}, {cb, "5", " "}}},
        {"a return of 4", [&] { documento(3, {{pedi, 1, a, 4}}); }, {"PENDIENTE", "15", "2"},
         {{ca, "10", "2"}, {cb, "5", " "}}},
        {"lines of no order and of another customer",
         [&] {
             documento(1, {{0, 1, a, 1}, {0, 3, b, 1}});
             documento(1, {{pedi, 1, a, 2}, {pedi, 3, b, 5}}, "    1002");
         },
         {"PENDIENTE", "15", "2"}, {{ca, "10", "2"}, {cb, "5", " "}}},
        {"a delivery on a line number the order does not have", [&] { documento(1, {{pedi, 2, b, 1}}); },
         {"PENDIENTE", "15", "1"}, {{ca, "10", "2"}, {cb, " ", "-1"}, {cb, "5", " "}}},
        {"closed", [&] { demo.exec(QStringLiteral("UPDATE ZQW_VORN.PediEnca SET cerr=1 WHERE pedi=%1").arg(pedi)); },
         {"CERRADO", "15", "1"}, {{ca, "10", "2"}, {cb, " ", "-1"}, {cb, "5", " "}}},
    };
    for (const Paso& p : pasos) {
        SCOPED_TRACE(p.que);
        p.hace();
        muestra(1);
        const QStringList fila = filaPedido(pedi);
        ASSERT_EQ(fila.size(), 5);
        EXPECT_EQ(fila.mid(2), p.fila);
        EXPECT_EQ(fila[1], "10/12/2026");  // the order's own date, documents or not
        elige(pedi);
        EXPECT_EQ(lineas(), p.lineas);
    }
    EXPECT_EQ(ui.boxes.size(), 0);
}

TEST_F(Historial, OddOrdersAndDocuments) {
    abre();
    const int a = demo.value("SELECT MIN(prod) FROM Productos WHERE prod>10").toInt();
    // A line without product counts in the list but is not a line of the order.
    const int sinProducto = pedido("20261211 10:00:00", 0, {{1, a, 5}, {2, 0, 3}});
    documento(1, {{sinProducto, 2, 0, 1}});
    // Documents that name an order the order database does not hold.
    const int perdido = sinProducto + 1000;
    documento(1, {{perdido, 1, a, 2}});
    // A line number given twice with two products keeps both lines.
    const int doble = pedido("20261211 11:00:00", 0, {{1, a, 1}, {1, a + 1, 2}});
    muestra(1);
    EXPECT_EQ(filaPedido(sinProducto).mid(1), (QStringList{"11/12/2026", "PENDIENTE", "8", "7"}));
    EXPECT_EQ(filaPedido(perdido).mid(1), (QStringList{"", "COMPLETO", " ", " "}));
    EXPECT_EQ(filasDe(2).first()[0], QString::number(perdido));  // highest number first
    elige(sinProducto);
    EXPECT_EQ(lineas(), (QList<QStringList>{{codigo(a), "5", "5"}}));
    elige(doble);
    QList<QStringList> dobles = lineas();
    std::sort(dobles.begin(), dobles.end());
    QList<QStringList> esperadas{{codigo(a), "1", "1"}, {codigo(a + 1), "2", "2"}};
    std::sort(esperadas.begin(), esperadas.end());
    EXPECT_EQ(dobles, esperadas);
    // The chooser lists only orders with a header.
    muestra(2);
    for (int i = 0; i < f->cbt->ListCount(); ++i)
        EXPECT_FALSE(f->cbt->List(i).startsWith(QStringLiteral("{%1}").arg(perdido)));
    EXPECT_EQ(ui.boxes.size(), 0);
}

TEST_F(Historial, ACustomerWithoutOrdersSeesEmptyTabs) {
    f->msClie = "    1099";
    abre();
    muestra(1);
    EXPECT_TRUE(filasDe(2).isEmpty());
    EXPECT_GE(f->msg[2]->Rows(), 3);  // title and the two entry lines at least
    muestra(2);
    EXPECT_EQ(f->cbt->ListCount(), 0);
    EXPECT_TRUE(lineas().isEmpty());
    EXPECT_EQ(ui.boxes.size(), 0);
    EXPECT_EQ(ui.ended, 0);
}

TEST_F(Historial, TheDemoCustomersOrdersWithTheirLines) {
    abre();
    // Besides the demo's orders, two of the same date and time, later than all of them.
    const int a = demo.value("SELECT MIN(prod) FROM Productos WHERE prod>10").toInt();
    const int menor = pedido("20261230 09:00:00", 0, {{1, a, 1}});
    const int mayor = pedido("20261230 09:00:00", 0, {{1, a + 1, 2}});
    muestra(1);
    // Every order of the customer, newest number first, with the states the demo shows.
    const QList<QStringList> filas = filasDe(2);
    const QList<QStringList> numeros = demo.query(
        "SELECT pedi FROM (SELECT pedi FROM ZQW_VORN.PediItem WHERE pedi IN (SELECT pedi FROM "
        "ZQW_VORN.PediEnca WHERE clie='    1001') UNION SELECT i.pedi FROM DocuItem i JOIN DocuEnca e "
        "ON e.inte=i.inte WHERE e.clie='    1001' AND i.pedi<>0) ORDER BY pedi DESC");
    ASSERT_EQ(filas.size(), numeros.size());
    QStringList estados;
    for (int i = 0; i < filas.size(); ++i) {
        EXPECT_EQ(filas[i][0], numeros[i][0]);
        estados << filas[i][2];
    }
    for (const char* e : {"CERRADO", "COMPLETO", "PENDIENTE"}) EXPECT_TRUE(estados.contains(e)) << e;

    // The chooser: every header, latest date first, as "{number} dd/mm/yyyy".
    muestra(2);
    const QList<QStringList> cabeceras = demo.query(
        "SELECT pedi, fech FROM ZQW_VORN.PediEnca WHERE clie='    1001' ORDER BY fech DESC, pedi");
    ASSERT_EQ(f->cbt->ListCount(), cabeceras.size());
    for (int i = 0; i < cabeceras.size(); ++i) {
        const QString fech = cabeceras[i][1];
        EXPECT_EQ(f->cbt->List(i), QStringLiteral("{%1} %2/%3/%4")
                                       .arg(cabeceras[i][0], fech.mid(6, 2), fech.mid(4, 2), fech.left(4)));
    }
    // On the same date, the lower number first.
    EXPECT_EQ(f->cbt->List(0), QStringLiteral("{%1} 30/12/2026").arg(menor));
    EXPECT_EQ(f->cbt->List(1), QStringLiteral("{%1} 30/12/2026").arg(mayor));
    EXPECT_EQ(f->cbt->Text(), "");
    EXPECT_EQ(f->cbt->v().toString(), "");

    // Each order's lines in line order, gaps in the numbers kept.
    for (const QStringList& cab : cabeceras) {
        SCOPED_TRACE(cab[0].toStdString());
        elige(cab[0].toInt());
        const QList<QStringList> esperadas = demo.query(
            "SELECT p.codi FROM ZQW_VORN.PediItem i JOIN Productos p ON p.prod=i.prod WHERE i.pedi=" + cab[0] +
            " ORDER BY i.orde");
        const QList<QStringList> vistas = lineas();
        ASSERT_EQ(vistas.size(), esperadas.size());
        for (int i = 0; i < vistas.size(); ++i) EXPECT_EQ(vistas[i][0], esperadas[i][0]);
    }
    EXPECT_EQ(ui.boxes.size(), 0);
}

TEST_F(Historial, AnOrderPlacedMeanwhileShowsWhenTheTabsAreShownAgain) {
    abre();
    // The customer had scrolled the history to its end.
    muestra(1);
    f->msg[2]->SetTopRow(f->msg[2]->Rows() - 1);
    vacia();
    ASSERT_GT(f->msg[2]->TopRow(), 1);
    muestra(2);
    const int antes = f->cbt->ListCount();
    const QString primero = demo.value("SELECT MIN(pedi) FROM ZQW_VORN.PediEnca WHERE clie='    1001'");
    elige(primero.toInt());
    const QList<QStringList> vistas = lineas();
    ASSERT_FALSE(vistas.isEmpty());

    const int a = demo.value("SELECT MIN(prod) FROM Productos WHERE prod>10").toInt();
    const QString hoy = reloj.ahora().toString("yyyyMMdd HH:mm:ss");
    const int nuevo = pedido(hoy, 0, {{1, a, 3}});
    // Nothing reloads by itself.
    EXPECT_EQ(f->cbt->ListCount(), antes);
    EXPECT_EQ(lineas(), vistas);

    // The history tab lists it on top, and shows the top.
    f->stab->setCurrentIndex(1);
    vacia();
    EXPECT_EQ(f->msg[2]->TopRow(), 1);
    ASSERT_FALSE(filasDe(2).isEmpty());
    EXPECT_EQ(filasDe(2).first(),
              (QStringList{QString::number(nuevo), reloj.hoy().toString("dd/MM/yyyy"), "PENDIENTE", "3", "3"}));
    // The chooser, refilled, has it first and nothing chosen; the lines shown stay until the
    // customer chooses.
    f->stab->setCurrentIndex(2);
    ASSERT_EQ(f->cbt->ListCount(), antes + 1);
    EXPECT_TRUE(f->cbt->List(0).startsWith(QStringLiteral("{%1} ").arg(nuevo)));
    EXPECT_EQ(f->cbt->Text(), "");
    EXPECT_EQ(lineas(), vistas);
    // Choosing by the keyboard, as the customer does: the first order is the new one.
    f->cbt->editor()->setFocus();
    pulsa(f->cbt->editor(), Qt::Key_Down);
    EXPECT_EQ(f->cbt->v().toInt(), nuevo);
    EXPECT_EQ(lineas(), (QList<QStringList>{{codigo(a), "3", "3"}}));
    // Or by typing its number.
    teclea(f->cbt->editor(), primero);
    EXPECT_EQ(f->cbt->v().toString(), primero);
    EXPECT_EQ(lineas(), vistas);
    EXPECT_EQ(ui.ended, 0);
}

TEST_F(Historial, AnOrderGeneratedInTheWindowShowsInBothTabs) {
    SmtpPrueba smtp;
    ASSERT_TRUE(smtp.isValid()) << smtp.error().toStdString();
    abre();
    muestra(1);
    const int antes = filasDe(2).size();
    // The customer's cart of one line, then "Generar Pedido".
    const auto p = demo.query("SELECT prod,codi,nomb,prec FROM Productos WHERE acti=1 AND prec>0 ORDER BY prod LIMIT 1");
    ASSERT_EQ(p.size(), 1);
    agregaLineaCarrito(1, p[0][0], p[0][1], p[0][2], "7", p[0][3]);
    f->stab->setCurrentIndex(0);
    f->TomaData1();
    f->cmdPedi[2]->click();
    ASSERT_EQ(ui.boxes.size(), 1);
    const QString nro = ui.boxes[0].text.section(' ', -1);
    ASSERT_EQ(ui.boxes[0].text, "Pedido Generado bajo el Nro: " + nro);

    f->stab->setCurrentIndex(1);
    const QList<QStringList> filas = filasDe(2);
    ASSERT_EQ(filas.size(), antes + 1);
    EXPECT_EQ(filas.first(), (QStringList{nro, reloj.hoy().toString("dd/MM/yyyy"), "PENDIENTE", "7", "7"}));
    f->stab->setCurrentIndex(2);
    EXPECT_EQ(f->cbt->List(0), "{" + nro + "} " + reloj.hoy().toString("dd/MM/yyyy"));
    f->cbt->setListIndex(0);
    EXPECT_EQ(lineas(), (QList<QStringList>{{p[0][1], "7", "7"}}));
    EXPECT_EQ(ui.ended, 0);
}

TEST_F(Historial, ATabClickedWhileTheProductListLoadsIsShownAfterIt) {
    abre();
    const int a = demo.value("SELECT MIN(prod) FROM Productos WHERE prod>10").toInt();
    const int nuevo = pedido("20261212 08:00:00", 0, {{1, a, 2}});
    QTabBar* barra = f->stab->tabBar();
    int fila = 0;
    ui.onPump = [&] {
        if (++fila != 10) return;
        clic(barra, barra->tabRect(1).center());
        EXPECT_EQ(f->stab->currentIndex(), 0);  // held
    };
    f->cmdAB->click();
    ui.onPump = nullptr;
    ASSERT_GE(fila, 10);
    vacia();
    EXPECT_EQ(f->stab->currentIndex(), 1);
    EXPECT_EQ(filasDe(2).first()[0], QString::number(nuevo));
    EXPECT_EQ(ui.ended, 0);
}

TEST_F(Historial, ADatabaseFailureIsLoggedShownAndEndsTheProgram) {
    abre();
    struct Caso {
        const char* tabla;
        int tab;
        QString paso;
    };
    const Caso casos[] = {{"DocuItem", 1, "Form:kepData Paso:grid"},
                          {"ZQW_VORN.PediEnca", 2, "Form:fVorn Paso:stab_Click"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tabla);
        demo.exec(QStringLiteral("DROP TABLE %1").arg(QLatin1String(c.tabla)));
        ui.boxes.clear();
        {
            const QSignalBlocker quieto(f->stab);
            f->stab->setCurrentIndex(c.tab);
        }
        EXPECT_THROW(f->stab_Click(), ProgramEnded);
        ASSERT_EQ(ui.boxes.size(), 1);
        EXPECT_EQ(ui.boxes.last().icon, MsgIcon::Critical);
        EXPECT_EQ(ui.boxes.last().title, "ERROR Detectado.");
        const QString texto = ultimoError();
        ASSERT_FALSE(texto.isEmpty());
        EXPECT_TRUE(texto.contains(c.paso)) << texto.toStdString();
    }
}

}  // namespace
