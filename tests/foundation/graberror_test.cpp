/*
 * Tests the error logger. GrabaError appends a block to Error.log in the working folder in
 * Windows-1252, and then may show a critical box and end the program by throwing ProgramEnded;
 * ErrorConexion is the start-up variant. Each test runs in a temporary working folder (TempCwd).
 * ScriptedUi records boxes and the end instead of showing them, and SqlCmdGuard restores the
 * global SQLcmd. The last tests cover errors no handler trapped, which are logged where Qt
 * dispatches the event, and the Windows-1252 conversion.
 */
#include "graberror.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QRegularExpression>
#include <QWidget>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "ansi.h"
#include "globals.h"
#include "relojdetenido.h"
#include "scriptedui.h"
#include "tempdir.h"

namespace {

// An absent log reads as an empty array, so a test expecting content fails on the comparison.
QByteArray readLog() {
    QFile f("Error.log");
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

// The time stamp of a block's third line, checked to lie between two instants.
QString stampOf(const QByteArray& block, const QDateTime& before, const QDateTime& after) {
    const QList<QByteArray> lines = block.split('\n');
    if (lines.size() < 3) return {};
    const QString stamp = QString::fromLatin1(lines[2].left(19));
    const QDateTime t = QDateTime::fromString(stamp, "dd/MM/yyyy HH:mm:ss");
    EXPECT_TRUE(t.isValid()) << stamp.toStdString();
    // The log stamp keeps whole seconds only, so the lower bound drops before's milliseconds;
    // otherwise a block written in that same second would seem earlier than before.
    EXPECT_LE(before.addMSecs(-before.time().msec()), t);
    EXPECT_GE(after, t);
    return stamp;
}

// Saves SQLcmd when constructed and puts it back when destroyed, so a test that sets the global
// leaves nothing behind for the next one.
struct SqlCmdGuard {
    QString saved = SQLcmd;
    ~SqlCmdGuard() { SQLcmd = saved; }
};

}  // namespace

TEST(GrabaError, WritesWholeBlockShowsBoxAndEnds) {
    TempCwd cwd;
    ScriptedUi ui;
    SqlCmdGuard guard;
    SQLcmd = "not this";
    const KepError e(KepError::kGeneralFailure, u"No se encontró el servidor"_qs,
                     "Microsoft OLE DB");
    // Each provider error becomes its own "Ado: " line, with the number between spaces and the SQL
    // state last. An empty state leaves the line ending in a comma.
    const QList<ProviderError> errors{
        {u"Conexión rota"_qs, -2147467259, "Provider", "08001"},
        {"Segunda", 3704, "ADODB", "HY000"},
        {"Cero", 0, "X", ""},
    };
    // The stamp is the program's clock, stopped here at an instant of the test's own.
    const RelojDetenido reloj(QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)));
    // With both the end flag and the show value true, the block is written, the box shown and
    // ProgramEnded thrown.
    EXPECT_THROW(
        GrabaError("kepData", "OpenQ", e, errors, "Select *\r\nFrom t", true, Variant(true)),
        ProgramEnded);

    const QByteArray log = readLog();
    // The clock is stopped, so before and after are the same instant and the stamp is exact.
    const QString stamp = stampOf(log, reloj.ahora(), reloj.ahora());
    EXPECT_EQ(stamp, "31/12/2026 23:59:59");
    // A block is an empty line, the version line, the stamp with form and step, the error's text,
    // number and source, the provider lines, then the statement passed in. SQLcmd was set to other
    // text and does not appear.
    const QByteArray expected = toAnsi(
        "\r\n"
        " - (1.3.3)\r\n" +
        stamp + " Form:kepData Paso:OpenQ   \r\n" +
        u"No se encontró el servidor,-2147467259,Microsoft OLE DB\r\n"_qs +
        u"Ado: Conexión rota,-2147467259 ,Provider,08001\r\n"_qs +
        "Ado: Segunda, 3704 ,ADODB,HY000\r\n"
        "Ado: Cero, 0 ,X,\r\n"
        "Select *\r\nFrom t\r\n");
    EXPECT_EQ(log, expected);
    EXPECT_TRUE(log.contains("encontr\xF3"));  // Windows-1252, not UTF-8

    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes[0].icon, MsgIcon::Critical);
    EXPECT_EQ(ui.boxes[0].title, "ERROR Detectado.");
    // The box shows just the stamp, the same text as the block's stamp line.
    EXPECT_EQ(ui.boxes[0].text, stamp);
    EXPECT_EQ(ui.boxes[0].buttons, MsgButtons::Ok);
    EXPECT_EQ(ui.ended, 1);
    EXPECT_EQ(ui.exitCode, salida::kError);
}

TEST(GrabaError, WithoutSqlListsNoProviderErrorsAndEndsWithSqlCmd) {
    TempCwd cwd;
    ScriptedUi ui;
    SqlCmdGuard guard;
    // SQLcmd already ends in a line end, and the block adds one more, so the block ends with an
    // empty line.
    SQLcmd = "Update x Set a=1\r\n";
    QFile old("Error.log");
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("previous\r\n");
    old.close();

    const KepError e(3704, "Cerrado", "ADODB.Recordset");
    const QList<ProviderError> errors{{"ignored", 1, "p", "s"}};
    const QDateTime before = QDateTime::currentDateTime();
    // An empty statement makes the block use SQLcmd and leaves out the provider lines, even though
    // one is passed. A Null show value ends the program without a box.
    EXPECT_THROW(GrabaError("fVorn", "Busca", e, errors, "", true, Variant::null()), ProgramEnded);
    GrabaError("fVorn", "Otra", e, {}, "", false, Variant(false));  // neither shows nor ends
    const QDateTime after = QDateTime::currentDateTime();

    const QByteArray log = readLog();
    ASSERT_TRUE(log.startsWith("previous\r\n"));
    // After the 10 bytes of "previous\r\n", splitting at '\n' puts the first block in indexes 0 to
    // 5. The second block's stamp line is at index 8, after its empty line and its version line.
    const QList<QByteArray> blocks = log.mid(10).split('\n');
    const QString stamp = stampOf(log.mid(10), before, after);
    const QString stamp2 = QString::fromLatin1(blocks.value(8).left(19));
    EXPECT_EQ(
        log, "previous\r\n" + toAnsi("\r\n - (1.3.3)\r\n" + stamp +
                                     " Form:fVorn Paso:Busca   \r\nCerrado,3704,ADODB.Recordset\r\n"
                                     "Update x Set a=1\r\n\r\n"
                                     "\r\n - (1.3.3)\r\n" +
                                     stamp2 +
                                     " Form:fVorn Paso:Otra   \r\nCerrado,3704,ADODB.Recordset\r\n"
                                     "Update x Set a=1\r\n\r\n"));
    // Neither call showed a box, and only the first one ended the program.
    EXPECT_TRUE(ui.boxes.isEmpty());
    EXPECT_EQ(ui.ended, 1);
}

TEST(GrabaError, ConnectionFailureAtStartUp) {
    TempCwd cwd;
    ScriptedUi ui;
    SqlCmdGuard guard;
    SQLcmd.clear();
    const KepError e(KepError::kGeneralFailure, "Error", "src");
    // The start-up variant logs step -0, leaves out the provider errors it is given, shows one box
    // and ends.
    EXPECT_THROW(ErrorConexion("fInic", e, {{"Ado error", 17, "p", "08001"}}), ProgramEnded);
    const QByteArray log = readLog();
    EXPECT_TRUE(log.endsWith(" Form:fInic Paso:-0   \r\nError,-2147467259,src\r\n\r\n"))
        << log.constData();
    EXPECT_FALSE(log.contains("Ado"));
    EXPECT_EQ(ui.boxes.size(), 1);
}

#ifndef Q_OS_WIN
// The log may hold a customer's CUIT and stored password: a new one is its owner's only; an
// existing one keeps the mode it was given.
TEST(GrabaError, NewLogIsReadableByItsOwnerOnly) {
    TempCwd cwd;
    ScriptedUi ui;
    GrabaError("kepData", "OpenQ", KepError(1, "x"), {}, "", false, Variant(false));
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                           QFileDevice::WriteUser;
    // Qt sets both the Owner and User flags for a file the current user owns, so owner-only reads
    // as these four flags.
    EXPECT_EQ(QFile::permissions("Error.log"), ownerOnly);
    // Widening the mode by hand shows that a later write keeps an existing file's mode.
    QFile::setPermissions("Error.log", ownerOnly | QFileDevice::ReadGroup);
    GrabaError("kepData", "OpenQ", KepError(1, "x"), {}, "", false, Variant(false));
    EXPECT_EQ(QFile::permissions("Error.log"), ownerOnly | QFileDevice::ReadGroup);
}
#endif

TEST(GrabaError, UnwritableLogEndsWithoutBox) {
    TempCwd cwd;
    ScriptedUi ui;
    // A folder named Error.log makes opening the log fail. The program still ends, with the
    // log-failure exit code and no box.
    ASSERT_TRUE(QDir().mkdir("Error.log"));  // a folder where the file should be
    EXPECT_THROW(GrabaError("kepData", "OpenQ", KepError(1, "x"), {}, "", true, Variant(true)),
                 ProgramEnded);
    EXPECT_TRUE(ui.boxes.isEmpty());
    EXPECT_EQ(ui.ended, 1);
    EXPECT_EQ(ui.exitCode, salida::kLogFallido);
}

namespace {

// An object or a widget of a window whose event handler has no trap of its own.
template <typename Base>
class SinTrampa : public Base {
public:
    // Stores the handler and runs it from customEvent, so a test can throw from inside Qt's own
    // event dispatch.
    SinTrampa(Base* parent, std::function<void()> manejador) : Base(parent), manejador_(std::move(manejador)) {}

protected:
    void customEvent(QEvent*) override { manejador_(); }

private:
    std::function<void()> manejador_;
};

}  // namespace

// Whatever a handler without a trap of its own raises is caught where the application
// dispatches the event: the block (form: the receiver's window, step: the receiver), the box
// and the end of the program; nothing escapes into the toolkit.
TEST(GrabaError, AnErrorNoTrapTookIsLoggedWhereTheEventIsDispatched) {
    struct Caso {
        const char* linea;  // the block's error line
        std::function<void()> lanza;
        const char* receptor;  // an object of the window (its timer), or a widget in a frame of it
    };
    const auto sinServidor = [] { throw KepError(KepError::kGeneralFailure, "Sin servidor", "Proveedor"); };
    // A KepError keeps its own number and source. A std::exception logs its message with number 51
    // and no source, and any other thrown value logs "Error desconocido" with 51. The receiver is
    // either an object directly under the window or a widget inside a frame.
    const Caso casos[] = {
        {"Sin servidor,-2147467259,Proveedor", sinServidor, "timPrueba"},
        {"lista rota,51,", [] { throw std::runtime_error("lista rota"); }, "timPrueba"},
        {"Error desconocido,51,", [] { throw 7; }, "timPrueba"},
        {"Sin servidor,-2147467259,Proveedor", sinServidor, "cmdPrueba"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.receptor) + " " + c.linea);
        TempCwd cwd;
        ScriptedUi ui;
        QWidget ventana;
        ventana.setObjectName("fPrueba");
        QWidget marco(&ventana);
        marco.setObjectName("fraPrueba");
        std::unique_ptr<QObject> objeto;
        // A "tim" prefix makes a plain QObject child of the window; any other name makes a widget
        // inside the frame.
        if (QByteArray(c.receptor).startsWith("tim"))
            objeto = std::make_unique<SinTrampa<QObject>>(&ventana, c.lanza);
        else
            objeto = std::make_unique<SinTrampa<QWidget>>(&marco, c.lanza);
        objeto->setObjectName(c.receptor);
        QEvent evento(QEvent::User);
        // sendEvent delivers the event synchronously, so the log, box and end are all in place
        // when it returns, and no exception reaches the test.
        QCoreApplication::sendEvent(objeto.get(), &evento);
        EXPECT_EQ(ui.ended, 1);
        EXPECT_EQ(ui.exitCode, salida::kError);
        ASSERT_EQ(ui.boxes.size(), 1);
        EXPECT_EQ(ui.boxes[0].title, "ERROR Detectado.");
        const QByteArray log = readLog();
        // The form is the top window's name even for a widget inside the frame, and the step is
        // the receiver's own name.
        EXPECT_TRUE(log.contains(QByteArray(" Form:fPrueba Paso:") + c.receptor + "   \r\n")) << log.constData();
        EXPECT_TRUE(log.contains(QByteArray("\r\n") + QByteArray(c.linea) + "\r\n")) << log.constData();
    }
}

TEST(Ansi, Windows1252RoundTrip) {
    // Each of these characters has a single Windows-1252 byte, including the range 0x80 to 0x9F
    // where that code page differs from Latin-1. The byte count therefore equals the character
    // count and the round trip is exact.
    const QString text = u"ñÑáéíóú ü €‚ƒ„…†‡ˆ‰Š‹ŒŽ ‘’“”•–—˜™š›œžŸ ´ x"_qs;
    const QByteArray bytes = toAnsi(text);
    EXPECT_EQ(bytes.size(), text.size());
    EXPECT_EQ(fromAnsi(bytes), text);
    EXPECT_EQ(toAnsi(u"ó"_qs), QByteArray("\xF3"));
    EXPECT_EQ(toAnsi(u"€"_qs), QByteArray("\x80"));
    // Characters without a byte become '?': one each for Ω, the emoji (two UTF-16 units), U+0081
    // and U+0100, giving four.
    EXPECT_EQ(toAnsi(u"Ω😀\u0081\u0100"_qs), QByteArray("????"));
    // From 0xA0 up each byte is the character of its own number, the no-break space first.
    QString latin1;
    QByteArray upper;
    for (int b = 0xA0; b <= 0xFF; ++b) {
        latin1.append(QChar(b));
        upper.append(static_cast<char>(b));
    }
    EXPECT_EQ(toAnsi(latin1), upper);
    EXPECT_EQ(fromAnsi(upper), latin1);
    // The no-break space keeps byte 0xA0 in both directions, here inside a number.
    EXPECT_EQ(toAnsi(u"1\u00A0234,50"_qs), QByteArray("1\xA0" "234,50"));
    EXPECT_EQ(fromAnsi("1\xA0" "234,50"), u"1\u00A0234,50"_qs);
}
