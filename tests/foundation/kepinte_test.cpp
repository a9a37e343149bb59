#include "conexion.h"
#include "demodb.h"
#include "globals.h"
#include "kepinte.h"
#include "kepintek.h"
#include "numerointerno.h"
#include "scriptedui.h"
#include "smtpprueba.h"
#include "tempdir.h"
#include "uiservices.h"

#include <QFile>
#include <QProcess>

#include <cstdio>
#include <set>

#include <gtest/gtest.h>

namespace {

class NumeradorTest : public ::testing::Test {
protected:
    TempCwd cwd;
    ScriptedUi ui;
    DemoDb db;
    void SetUp() override {
        ASSERT_TRUE(db.isValid());
        CadenaConexion = db.connectionString();
        SQLcmd.clear();
    }
    void TearDown() override {
        CadenaConexion.clear();
        SQLcmd.clear();
    }
    // The rows of a series as "tipo:inte", by number.
    QStringList interno(int tabl) const {
        QStringList out;
        for (const QStringList& r : db.query(QStringLiteral("SELECT tipo, inte FROM Interno WHERE tabl=%1 ORDER BY inte, tipo").arg(tabl)))
            out << r[0] + u':' + r[1];
        return out;
    }
    QStringList internoK(int tabl, const QString& clav) const {
        QStringList out;
        for (const QStringList& r :
             db.query(QStringLiteral("SELECT tipo, inte FROM InternoK WHERE tabl=%1 AND clav='%2' ORDER BY inte, tipo")
                          .arg(tabl)
                          .arg(clav)))
            out << r[0] + u':' + r[1];
        return out;
    }
    // Draws one number and keeps it (Usado), as a caller that stores it does.
    static int usa(int tabl) {
        kepInte k;
        k.CreaInterno(static_cast<std::int16_t>(tabl));
        const int n = k.Numero();
        k.Usado = true;
        return n;
    }
};

TEST_F(NumeradorTest, AnEmptySeriesStartsAtOneAndCounts) {
    EXPECT_EQ(usa(7), 1);
    EXPECT_EQ(SQLcmd, u"INSERT INTO Interno VALUES (7,1,2)");
    EXPECT_EQ(interno(7), QStringList{u"1:2"_qs});
    EXPECT_EQ(usa(7), 2);
    EXPECT_EQ(SQLcmd, u"UPDATE Interno SET inte=3 WHERE tipo=1 AND tabl=7");
    EXPECT_EQ(interno(7), QStringList{u"1:3"_qs});
    EXPECT_EQ(usa(8), 1);  // each table code its own series
    EXPECT_EQ(interno(7), QStringList{u"1:3"_qs});
    EXPECT_TRUE(ui.boxes.isEmpty());
}

TEST_F(NumeradorTest, NumbersGivenBackGoOutAgainLowestFirst) {
    db.exec(QStringLiteral("INSERT INTO Interno VALUES (7,1,8); INSERT INTO Interno VALUES (7,0,5);"
                           "INSERT INTO Interno VALUES (7,0,3); INSERT INTO Interno VALUES (6,0,1)"));
    EXPECT_EQ(usa(7), 3);
    EXPECT_EQ(SQLcmd, u"DELETE Interno WHERE tipo=0 AND tabl=7 AND inte=3");
    EXPECT_EQ(interno(7), (QStringList{u"0:5"_qs, u"1:8"_qs}));
    EXPECT_EQ(usa(7), 5);
    EXPECT_EQ(usa(7), 8);
    EXPECT_EQ(interno(7), QStringList{u"1:9"_qs});
    EXPECT_EQ(interno(6), QStringList{u"0:1"_qs});

    // Numbers drawn and not used come back when their objects end, and go out again.
    {
        kepInte a, b, c;
        for (kepInte* k : {&a, &b, &c}) k->CreaInterno(7);
        EXPECT_EQ(a.Numero(), 9);
        EXPECT_EQ(b.Numero(), 10);
        EXPECT_EQ(c.Numero(), 11);
        b.Usado = true;
    }
    EXPECT_EQ(SQLcmd, u"INSERT INTO Interno VALUES (7,0,9)");  // a ends last
    EXPECT_EQ(interno(7), (QStringList{u"0:9"_qs, u"0:11"_qs, u"1:12"_qs}));
    EXPECT_EQ(usa(7), 9);
    EXPECT_EQ(usa(7), 11);
    EXPECT_EQ(usa(7), 12);
    EXPECT_TRUE(ui.boxes.isEmpty());
}

TEST_F(NumeradorTest, OnlyADrawnNumberNotUsedIsGivenBack) {
    db.exec(QStringLiteral("INSERT INTO Interno VALUES (7,1,8)"));
    { kepInte never; never.CreaInterno(7); }
    EXPECT_EQ(interno(7), QStringList{u"1:8"_qs});
    {
        kepInte k;
        k.CreaInterno(7);
        EXPECT_EQ(k.Numero(), 8);
        EXPECT_EQ(k.Numero(), 9);  // the earlier number is not given back
    }
    EXPECT_EQ(interno(7), (QStringList{u"0:9"_qs, u"1:10"_qs}));
    EXPECT_EQ(usa(7), 9);
    EXPECT_EQ(interno(7), QStringList{u"1:10"_qs});
}

// The end of an object has no caller to take the give-back's error: it is logged and ends
// the program through the error logger instead of bringing the program down.
TEST_F(NumeradorTest, AGiveBackThatFailsEndsThroughTheErrorLog) {
    // Services that end the program for real, first writing the log to the error output.
    struct LogOnEnd final : UiServices {
        MsgAnswer messageBox(MsgIcon, const QString& title, const QString&, MsgButtons) override {
            std::fprintf(stderr, "box %s\n", qUtf8Printable(title));
            return MsgAnswer::Ok;
        }
        void setBusy(bool) override {}
        void processEvents() override {}
        [[noreturn]] void endProgram(int code) override {
            QFile log(QStringLiteral("Error.log"));
            if (log.open(QIODevice::ReadOnly)) std::fprintf(stderr, "%s", log.readAll().constData());
            std::fflush(stderr);
            std::_Exit(code);
        }
    };
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child is a new start of this binary that ends before its fixture's folders go.
    const TempForChildren temporal;
    EXPECT_EXIT(
        {
            LogOnEnd services;
            setUiServices(&services);
            {
                kepInte k;
                k.CreaInterno(7);
                k.Numero();
                db.exec(QStringLiteral("ALTER TABLE Interno RENAME TO InternoAparte"));
            }
            std::_Exit(3);  // not reached
        },
        ::testing::ExitedWithCode(salida::kError),
        "box ERROR Detectado\\.\n.*Form:kepInte Paso:Class_Terminate   \r\n.*INSERT INTO Interno VALUES \\(7,0,1\\)\r\n");
}

TEST_F(NumeradorTest, ANumberGivenBackAtOrAboveTheCounterIsShownThenTheDrawGoesOn) {
    db.exec(QStringLiteral("INSERT INTO Interno VALUES (7,1,8); INSERT INTO Interno VALUES (7,0,9)"));
    EXPECT_EQ(usa(7), 8);
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes[0].icon, MsgIcon::None);
    EXPECT_EQ(ui.boxes[0].title, u"Problema a Analizar");
    EXPECT_EQ(ui.boxes[0].text, u"Problema con número 9");
    EXPECT_EQ(ui.boxes[0].buttons, MsgButtons::Ok);
    EXPECT_EQ(interno(7), (QStringList{u"0:9"_qs, u"1:9"_qs}));
    EXPECT_EQ(ui.ended, 0);
    // One exactly at the counter is shown too.
    ui.boxes.clear();
    db.exec(QStringLiteral("INSERT INTO Interno VALUES (6,1,4); INSERT INTO Interno VALUES (6,0,4)"));
    usa(6);
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes[0].text, u"Problema con número 4");
}

TEST_F(NumeradorTest, FixProxMovesTheSeriesAndGivesItsNumberBackUnlessUsed) {
    db.exec(QStringLiteral("INSERT INTO Interno VALUES (7,1,40); INSERT INTO Interno VALUES (7,0,3);"
                           "INSERT INTO Interno VALUES (7,0,5)"));
    {
        kepInte k;
        k.CreaInterno(7);
        k.FixProx(100);
        EXPECT_EQ(SQLcmd, u"UPDATE Interno SET inte=101 WHERE tipo=1 AND tabl=7");
        EXPECT_EQ(interno(7), QStringList{u"1:101"_qs});
    }
    EXPECT_EQ(interno(7), (QStringList{u"0:100"_qs, u"1:101"_qs}));
    {
        kepInte k;
        k.CreaInterno(7);
        k.FixProx(200);
        k.Usado = true;
    }
    EXPECT_EQ(interno(7), QStringList{u"1:201"_qs});
    // A number given back equal to n is not below it: it stays.
    db.exec(QStringLiteral("INSERT INTO Interno VALUES (7,0,299); INSERT INTO Interno VALUES (7,0,300)"));
    {
        kepInte k;
        k.CreaInterno(7);
        k.FixProx(300);
        k.Usado = true;
    }
    EXPECT_EQ(interno(7), (QStringList{u"0:300"_qs, u"1:301"_qs}));
    {
        kepInte k;  // no counter: nothing to move
        k.CreaInterno(5);
        k.FixProx(10);
        k.Usado = true;
    }
    EXPECT_TRUE(interno(5).isEmpty());
    // Its errors go to the caller, and the object stays usable. A counter past 2147483647
    // fails before anything changes.
    kepInte k;
    k.CreaInterno(7);
    try {
        k.FixProx(2147483647);
        ADD_FAILURE() << "no error";
    } catch (const KepError& e) {
        EXPECT_EQ(e.number(), KepError::kOverflow);
    }
    EXPECT_EQ(interno(7), (QStringList{u"0:300"_qs, u"1:301"_qs}));
    db.exec(QStringLiteral("ALTER TABLE Interno RENAME TO InternoAparte"));
    EXPECT_THROW(k.FixProx(1), KepError);
    db.exec(QStringLiteral("ALTER TABLE InternoAparte RENAME TO Interno"));
    EXPECT_EQ(k.Numero(), 300);
    k.Usado = true;
    EXPECT_TRUE(ui.boxes.isEmpty());
}

TEST_F(NumeradorTest, KeyedSeriesPerTableAndKey) {
    auto usaK = [](int tabl, const QString& clave) {
        kepInteK k;
        k.CreaInterno(static_cast<std::int16_t>(tabl));
        const int n = k.Numero(clave);
        EXPECT_EQ(k.ClaveU, clave);
        k.Usado = true;
        return n;
    };
    EXPECT_EQ(usaK(3, u"O'Higgins"_qs), 1);
    EXPECT_EQ(SQLcmd, u"INSERT INTO InternoK VALUES (3,'O\"Higgins',1,2)");
    EXPECT_EQ(usaK(3, u"O'Higgins"_qs), 2);
    EXPECT_EQ(SQLcmd, u"UPDATE InternoK SET inte=3 WHERE tipo=1 AND tabl=3 AND clav='O\"Higgins'");
    EXPECT_EQ(usaK(3, u"Ñandú"_qs), 1);
    EXPECT_EQ(usaK(4, u"O'Higgins"_qs), 1);
    EXPECT_EQ(internoK(3, u"O\"Higgins"_qs), QStringList{u"1:3"_qs});

    // A number not used goes back under the key of the last draw, and out again first.
    {
        kepInteK k;
        k.CreaInterno(3);
        EXPECT_EQ(k.Numero(u"Ñandú"_qs), 2);
        EXPECT_EQ(k.Numero(u"O'Higgins"_qs), 3);
    }
    EXPECT_EQ(SQLcmd, u"INSERT INTO InternoK VALUES (3,'O\"Higgins',0,3)");
    EXPECT_EQ(internoK(3, u"O\"Higgins"_qs), (QStringList{u"0:3"_qs, u"1:4"_qs}));
    EXPECT_EQ(usaK(3, u"O'Higgins"_qs), 3);
    EXPECT_EQ(SQLcmd, u"DELETE InternoK WHERE tipo=0 AND tabl=3 AND clav='O\"Higgins' AND inte=3");
    EXPECT_EQ(usaK(3, u"O'Higgins"_qs), 4);
    EXPECT_EQ(usaK(3, u"Ñandú"_qs), 3);

    // Odd keys are keys like any other, each its own series.
    const QString odd[] = {QString(300, u'x'), u"tab\tCR\r\nfin"_qs, QString::fromUtf16(u"nul\0medio", 9),
                           u"  espacios  "_qs, u"%_[comodines]"_qs};
    for (const QString& clave : odd) {
        EXPECT_EQ(usaK(3, clave), 1) << clave.size();
        EXPECT_EQ(usaK(3, clave), 2) << clave.size();
    }
    EXPECT_EQ(usaK(3, u"x"_qs), 1);

    // A lowest row holding 0 gives 1.
    db.exec(QStringLiteral("INSERT INTO InternoK VALUES (9,'x',1,0)"));
    EXPECT_EQ(usaK(9, u"x"_qs), 1);
    EXPECT_EQ(SQLcmd, u"UPDATE InternoK SET inte=2 WHERE tipo=1 AND tabl=9 AND clav='x'");
    EXPECT_TRUE(ui.boxes.isEmpty());
}

// Two workstations draw from the same series at once, each keeping three numbers of four and
// giving the fourth back: no number is handed out twice, and every number below the counter
// is either kept by one of them or lies in the table, given back, exactly once. Their draws
// overlap in time, so that a draw that does not hold the series against the other fails.
TEST_F(NumeradorTest, TwoWorkstationsDrawingAtOnceNeverShareANumber) {
    constexpr int kDraws = 100;
    {
        kepInte settle;  // the database in its working mode before both open it
        settle.CreaInterno(1);
        settle.Numero();
        settle.Usado = true;
    }
    for (const char* objeto : {"I", "K"}) {
        SCOPED_TRACE(objeto);
        QProcess puestos[2];
        for (QProcess& p : puestos) {
            p.setProgram(QStringLiteral(ZQW_NUMERADOR_PUESTO));
            p.setArguments({db.connectionString(), QString::number(kDraws), QLatin1String(objeto)});
            p.start();
        }
        for (QProcess& p : puestos) {  // both ready before either draws
            while (!p.canReadLine()) ASSERT_TRUE(p.waitForReadyRead(30000)) << p.errorString().toStdString();
            ASSERT_EQ(p.readLine(), "listo\n");
        }
        // The start goes to both before the test waits on either: a write stays buffered until
        // its process is waited on.
        for (QProcess& p : puestos) p.write("\n");
        for (QProcess& p : puestos) ASSERT_TRUE(p.waitForBytesWritten(30000));
        std::multiset<int> kept;
        int drawn = 0;
        long long desde[2] = {}, hasta[2] = {};
        for (int i = 0; i < 2; ++i) {
            QProcess& p = puestos[i];
            ASSERT_TRUE(p.waitForFinished(60000));
            EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
            for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
                const QList<QByteArray> f = line.split(' ');
                if (line.startsWith("BOX")) ADD_FAILURE() << line.toStdString();
                if (f.size() != 2) continue;
                if (f[0] == "desde")
                    desde[i] = f[1].toLongLong();
                else if (f[0] == "hasta")
                    hasta[i] = f[1].toLongLong();
                else if (++drawn, f[1] == "1")
                    kept.insert(f[0].toInt());
            }
        }
        // Each began drawing before the other had finished.
        EXPECT_LT(desde[0], hasta[1]);
        EXPECT_LT(desde[1], hasta[0]);
        EXPECT_EQ(drawn, 2 * kDraws);
        EXPECT_EQ(std::set<int>(kept.begin(), kept.end()).size(), kept.size());
        std::multiset<int> all = kept;
        int counter = 0;
        for (const QString& r : objeto == std::string("I") ? interno(7) : internoK(7, u"Señal"_qs)) {
            const QStringList tipoInte = r.split(u':');
            if (tipoInte[0] == u"1")
                counter = tipoInte[1].toInt();
            else
                all.insert(tipoInte[1].toInt());
        }
        std::multiset<int> expected;
        for (int n = 1; n < counter; ++n) expected.insert(n);
        EXPECT_EQ(all, expected);
        EXPECT_GE(counter, 2 * kDraws * 3 / 4);
    }
}

// Several workstations started at the same moment on a freshly made demo: each opens it and
// draws, none fails with the database locked.
TEST_F(NumeradorTest, SeveralWorkstationsOpeningAFreshDemoAtOnceAllDraw) {
    constexpr int kPuestos = 6;
    QProcess puestos[kPuestos];
    for (QProcess& p : puestos) {
        p.setProgram(QStringLiteral(ZQW_NUMERADOR_PUESTO));
        p.setArguments({db.connectionString(), QStringLiteral("1"), QStringLiteral("I")});
        p.start();
    }
    for (QProcess& p : puestos) {  // all ready before any opens the database
        while (!p.canReadLine()) ASSERT_TRUE(p.waitForReadyRead(30000)) << p.errorString().toStdString();
        ASSERT_EQ(p.readLine(), "listo\n");
    }
    for (QProcess& p : puestos) p.write("\n");
    for (QProcess& p : puestos) ASSERT_TRUE(p.waitForBytesWritten(30000));
    std::set<QByteArray> drawn;
    for (QProcess& p : puestos) {
        ASSERT_TRUE(p.waitForFinished(60000));
        const QByteArray out = p.readAllStandardOutput();
        EXPECT_EQ(p.exitCode(), 0) << out.constData() << p.readAllStandardError().constData();
        for (const QByteArray& line : out.split('\n'))
            if (line.endsWith(" 1")) drawn.insert(line);
    }
    EXPECT_EQ(drawn.size(), size_t{kPuestos});
}

// Each object repeats a draw only on its own retried error, a bounded number of times, then
// fails through the box it shows; any other error ends the program at once.
class ReintentoTest : public NumeradorTest {
protected:
    ScriptedUi::Box draw(bool keyed) {
        ui.boxes.clear();
        if (keyed) {
            kepInteK k;
            k.CreaInterno(7);
            EXPECT_THROW(k.Numero(u"a"_qs), ProgramEnded);
        } else {
            kepInte k;
            k.CreaInterno(7);
            EXPECT_THROW(k.Numero(), ProgramEnded);
        }
        EXPECT_EQ(ui.boxes.size(), 1);
        EXPECT_EQ(ui.exitCode, salida::kNumeracion);
        return ui.boxes.value(0);
    }
    const QString bounded =
        QStringLiteral("No se pudo obtener un número después de %1 intentos: ").arg(numerointerno::kIntentos);
};

TEST_F(ReintentoTest, AnIntegrityViolationOnEveryTry) {
    // Another workstation holding the rows, as an integrity violation on every write.
    db.exec(QStringLiteral("INSERT INTO Interno VALUES (7,1,8); INSERT INTO InternoK VALUES (7,'a',1,8);"
                           "CREATE TRIGGER retenido BEFORE UPDATE ON Interno BEGIN SELECT RAISE(ABORT, 'fila retenida'); END;"
                           "CREATE TRIGGER retenidoK BEFORE UPDATE ON InternoK BEGIN SELECT RAISE(ABORT, 'fila retenida'); END;"));
    ScriptedUi::Box box = draw(false);
    EXPECT_EQ(box.icon, MsgIcon::None);
    EXPECT_EQ(box.title, appTitle());
    EXPECT_TRUE(box.text.startsWith(bounded)) << box.text.toStdString();
    EXPECT_TRUE(box.text.contains(u"fila retenida")) << box.text.toStdString();
    EXPECT_EQ(box.buttons, MsgButtons::Ok);
    box = draw(true);  // not the error kepInteK repeats
    EXPECT_EQ(box.icon, MsgIcon::None);
    EXPECT_EQ(box.title, QString::number(KepError::kIntegrityViolation));
    EXPECT_FALSE(box.text.contains(u"intentos")) << box.text.toStdString();
    EXPECT_TRUE(box.text.contains(u"fila retenida")) << box.text.toStdString();
    EXPECT_EQ(ui.ended, 2);
    EXPECT_EQ(interno(7), QStringList{u"1:8"_qs});  // rolled back
    EXPECT_EQ(internoK(7, u"a"_qs), QStringList{u"1:8"_qs});
}

// One collision, then the draw goes through: the try is repeated and the number comes out,
// the program goes on. The collision is the integrity violation above, raised only while the
// draw's connection has changed no row: the failed try's change to the counter stays counted
// in the connection's total_changes() after its rollback (RAISE(FAIL) keeps the statement's
// change until then), so the second try is let through. The draw's connection is a new one:
// this test's database has had no other.
TEST_F(ReintentoTest, ACollisionOnceIsRepeatedAndTheDrawGetsItsNumber) {
    db.exec(QStringLiteral("INSERT INTO Interno VALUES (7,1,8);"
                           "CREATE TRIGGER retenidoUnaVez AFTER UPDATE ON Interno WHEN total_changes() = 0 "
                           "BEGIN SELECT RAISE(FAIL, 'fila retenida'); END;"));
    int n = 0;
    EXPECT_NO_THROW(n = usa(7));
    EXPECT_EQ(n, 8);
    EXPECT_EQ(interno(7), QStringList{u"1:9"_qs});
    EXPECT_TRUE(ui.boxes.isEmpty()) << ui.boxes.value(0).text.toStdString();
    EXPECT_EQ(ui.ended, 0);
}

TEST_F(ReintentoTest, TheProvidersUnspecifiedFailureOnEveryTry) {
    // A damaged table: every read of it fails with the provider's unspecified failure.
    const int pageSize = db.value(QStringLiteral("PRAGMA page_size")).toInt();
    for (const char* table : {"Interno", "InternoK"}) {
        const int root =
            db.value(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name='%1'").arg(QLatin1String(table))).toInt();
        ASSERT_GT(root, 1);
        QFile f(db.mainPath());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek(static_cast<qint64>(root - 1) * pageSize));
        ASSERT_EQ(f.write(QByteArray(1, '\x00')), 1);  // no valid page kind
    }
    ScriptedUi::Box box = draw(true);
    EXPECT_EQ(box.title, QString::number(KepError::kGeneralFailure));
    EXPECT_TRUE(box.text.startsWith(bounded)) << box.text.toStdString();
    box = draw(false);  // not the error kepInte repeats
    EXPECT_EQ(box.title, appTitle());
    EXPECT_FALSE(box.text.contains(u"intentos")) << box.text.toStdString();
    EXPECT_EQ(ui.ended, 2);
}

// A number the series cannot hold fails the draw through its box, rolled back: the counter
// never wraps past 2147483647, and one holding text is not read as 0.
TEST_F(ReintentoTest, ANumberTheSeriesCannotHoldFailsTheDraw) {
    struct Caso {
        const char* inte;
        long long numero;
        const char* texto;
    } casos[] = {
        {"2147483647", KepError::kOverflow, "Overflow"},
        {"2147483648", KepError::kOverflow, "Overflow"},
        {"'abc'", KepError::kTypeMismatch, "Type mismatch"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.inte);
        db.exec(QStringLiteral("DELETE FROM Interno; DELETE FROM InternoK; INSERT INTO Interno VALUES (7,1,%1);"
                               "INSERT INTO InternoK VALUES (7,'a',1,%1)")
                    .arg(QLatin1String(c.inte)));
        const QStringList antes = interno(7);
        for (const bool keyed : {false, true}) {
            const ScriptedUi::Box box = draw(keyed);
            EXPECT_EQ(box.text, QLatin1String(c.texto));
            EXPECT_EQ(box.title, keyed ? QString::number(c.numero) : appTitle());
        }
        EXPECT_EQ(interno(7), antes);
        EXPECT_EQ(internoK(7, u"a"_qs), antes);
    }
}

TEST_F(NumeradorTest, AnyOtherErrorEndsTheProgramAtOnce) {
    db.exec(QStringLiteral("DROP TABLE Interno"));
    kepInte k;
    k.CreaInterno(7);
    EXPECT_THROW(k.Numero(), ProgramEnded);
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes[0].title, appTitle());
    EXPECT_TRUE(ui.boxes[0].text.contains(u"interno", Qt::CaseInsensitive)) << ui.boxes[0].text.toStdString();
    EXPECT_FALSE(ui.boxes[0].text.contains(u"intentos"));
}

// Through the server's ODBC driver: a server that cannot be reached fails the draw before
// its retry point, so even kepInteK, which repeats the provider's unspecified failure, ends
// at once.
TEST_F(NumeradorTest, AnUnreachableServerEndsTheDrawAtOnce) {
    CadenaConexion = ArmaConexion(QStringLiteral("127.0.0.1"), QStringLiteral("ZQW"), QStringLiteral("x"),
                                  QString::number(SmtpPrueba::puertoLibre()), QStringLiteral("sa"))
                         .toString();
    {
        kepInteK k;
        k.CreaInterno(7);
        EXPECT_THROW(k.Numero(u"a"_qs), ProgramEnded);
    }
    {
        kepInte k;
        k.CreaInterno(7);
        EXPECT_THROW(k.Numero(), ProgramEnded);
    }
    ASSERT_EQ(ui.boxes.size(), 2);
    EXPECT_EQ(ui.boxes[0].title, QString::number(KepError::kGeneralFailure));
    EXPECT_EQ(ui.boxes[1].title, appTitle());
    for (const ScriptedUi::Box& box : ui.boxes) {
        EXPECT_EQ(box.icon, MsgIcon::None);
        EXPECT_FALSE(box.text.isEmpty());
        EXPECT_FALSE(box.text.contains(u"intentos")) << box.text.toStdString();
    }
}

}  // namespace
