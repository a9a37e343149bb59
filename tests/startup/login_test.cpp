/*
 * Tests that fill the login window's user and password boxes, press its session button and then
 * check the main window singleton, the boxes recorded in ui.boxes, the rows added to
 * ZQW_VORN.VornLog and the remembered values in the settings. Each test gets its login window from
 * start() and shows it, so visibility changes after the click can be checked. OnShow hooks the
 * main window's Show event, which fires inside the click, so a test can inspect or change the
 * login window while the main window loads. The fixture helpers read the log table and add
 * customers whose password is stored in its ciphered form.
 */
#include "startupfixture.h"

#include "demobuilder.h"
#include "ejecutasql.h"
#include "keptxt.h"
#include "utiles.h"

#include <QCheckBox>
#include <QDateTime>
#include <QEvent>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include <functional>

namespace {

// Key under which the remembered login values (RemeM, DataO, DataP) are read back from the
// settings.
const QString kKey = QString::fromUtf16(registro::kKeyZqw);

// Runs a function when the watched window is about to show (inside the main window's load).
class OnShow : public QObject {
public:
    // The filter stays installed for as long as this object lives, so it must be created before
    // the click that shows the window.
    OnShow(QWidget* w, std::function<void()> f) : f_(std::move(f)) { w->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override {
        // Runs on every Show of the watched widget, not only the first one.
        if (e->type() == QEvent::Show && f_) f_();
        // Returning false lets the Show event go on to the widget, so the main window still shows
        // normally.
        return false;
    }

private:
    std::function<void()> f_;
};

class Login : public StartupTest {
protected:
    // The window is shown so that tests can see it hide after an accepted login or stay visible
    // after a rejected one.
    std::unique_ptr<fInic> shown() {
        auto w = start();
        w->show();
        return w;
    }
    // Counts every row in the table, so tests compare a count taken before and after to prove that
    // one attempt adds exactly one row.
    int logRows() const { return demo.value(QStringLiteral("SELECT COUNT(*) FROM ZQW_VORN.VornLog")).toInt(); }
    // Taking the highest rowid picks the most recent insert; with an empty table the result is an
    // empty list, and value(0) on it gives an empty string.
    QStringList lastLogRow() const {
        const auto rows = demo.query(
            QStringLiteral("SELECT usua, equi, fsis FROM ZQW_VORN.VornLog ORDER BY rowid DESC LIMIT 1"));
        return rows.isEmpty() ? QStringList() : rows.first();
    }
    // The format is fixed-width and zero-padded, so comparing these strings orders them the same
    // way as the times they stand for.
    static QString stamp(const QDateTime& t) { return t.toString(QStringLiteral("yyyyMMdd HH:mm:ss")); }
    // clieLiteral goes into the statement unquoted, so a caller passes a quoted code or NULL; the
    // password is stored through Cifra, as the login check expects it.
    void addCustomer(const QString& clieLiteral, const QString& cuit, const QString& password) {
        demo.exec(QStringLiteral("INSERT INTO Clientes (clie, nomb, cuit, pawd) VALUES (%1, 'Prueba', '%2', '%3')")
                      .arg(clieLiteral, cuit, utiles().Cifra(password)));
    }
};

}  // namespace

TEST_F(Login, AcceptedLoginHandsTheCustomerToTheMainWindow) {
    auto w = shown();
    const int before = logRows();
    // What the login window looks like while the main window loads.
    bool loginVisible = false, loginLoaded = false, buttonsEnabled = true, barShown = false;
    // Captures the login window's state at the moment the main window shows, which happens before
    // the click returns.
    OnShow watch(&fVorn::instance(), [&] {
        loginVisible = w->isVisible();
        loginLoaded = FormCargado(QStringLiteral("fInic"));
        // The flag ends up false only if all three controls were disabled while the main window
        // loaded.
        buttonsEnabled = w->cmdSes->isEnabled() || w->cmdExit->isEnabled() || w->chkR->isEnabled();
        barShown = w->pbar->isVisible() && w->pbar->maximum() == 3000;
    });

    // The dashes are typed on purpose: the log row at the end expects them removed, giving
    // "30712345671".
    w->txtUser->setText(QStringLiteral("30-71234567-1"));
    w->txtPwd->setText(QStringLiteral("demo"));
    // One second of margin on each side, because stamp() drops fractions of a second.
    const QDateTime t0 = QDateTime::currentDateTime().addSecs(-1);
    w->cmdSes->click();
    const QDateTime t1 = QDateTime::currentDateTime().addSecs(1);

    EXPECT_TRUE(ui.boxes.isEmpty());
    ASSERT_TRUE(fVorn::hasInstance());
    fVorn& vorn = fVorn::instance();
    EXPECT_EQ(vorn.msClie, QStringLiteral("    1001"));  // untrimmed
    EXPECT_EQ(vorn.msClieNom, QStringLiteral("Taller Norte S.R.L."));
    EXPECT_TRUE(vorn.Cargado());
    EXPECT_TRUE(vorn.isVisible());
    EXPECT_EQ(w->Clie, QStringLiteral("    1001"));
    EXPECT_TRUE(loginVisible);
    EXPECT_TRUE(loginLoaded);
    // Still loaded while the main window was showing, but unloaded once the click returns.
    EXPECT_FALSE(FormCargado(QStringLiteral("fInic")));
    EXPECT_FALSE(buttonsEnabled);
    EXPECT_TRUE(barShown);
    // The product list's rows moved the bar while the main window loaded.
    EXPECT_GT(w->pbar->value(), 0);
    // PuedeCerrar is set on success, and the login window ends up hidden.
    EXPECT_TRUE(w->PuedeCerrar);
    EXPECT_FALSE(w->isVisible());

    EXPECT_EQ(logRows(), before + 1);
    const QStringList row = lastLogRow();
    ASSERT_EQ(row.size(), 3);
    EXPECT_EQ(row[0], QStringLiteral("30712345671"));
    // The log's second column holds the machine name that start-up stored.
    EXPECT_EQ(row[1], NombreEquipo);
    EXPECT_GE(row[2], stamp(t0));
    EXPECT_LE(row[2], stamp(t1));
}

TEST_F(Login, RejectedLoginKeepsTheWindowWaiting) {
    auto w = shown();
    const int before = logRows();
    // A value set before the click shows that a rejected login leaves the bar untouched, as
    // checked below.
    w->pbar->setValue(5);
    w->txtUser->setText(QStringLiteral("30712345671"));
    w->txtPwd->setText(QStringLiteral("nodemo"));
    w->cmdSes->click();

    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes[0].icon, MsgIcon::Exclamation);
    EXPECT_EQ(ui.boxes[0].title, QStringLiteral("Imposible Realizar"));
    EXPECT_EQ(ui.boxes[0].text, QStringLiteral("Usuario o Contraseña inválidos"));
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->cmdSes->isEnabled());
    EXPECT_TRUE(w->cmdExit->isEnabled());
    EXPECT_TRUE(w->chkR->isEnabled());
    // The user box is read through its own Text(), while the password box is a plain line edit.
    EXPECT_EQ(w->txtUser->Text(), QStringLiteral("30712345671"));
    EXPECT_EQ(w->txtPwd->text(), QStringLiteral("nodemo"));
    EXPECT_EQ(w->pbar->maximum(), 3000);
    EXPECT_EQ(w->pbar->value(), 5);
    EXPECT_FALSE(fVorn::hasInstance());
    EXPECT_EQ(logRows(), before + 1);
    // Rejected attempts are logged too, with the user value as typed.
    EXPECT_EQ(lastLogRow().value(0), QStringLiteral("30712345671"));
    // A rejected login leaves the remembered values alone.
    EXPECT_EQ(LeeRegNum(registro::kCurrentUser, kKey, "RemeM"), 0);
    // The settings file is never created, so nothing was written for this user.
    EXPECT_FALSE(QFile::exists(QSettings(registro::settingsFormat(), QSettings::UserScope, "ZQW").fileName()));
}

TEST_F(Login, StatementUsesLiteralsAndTheStoredPassword) {
    auto w = shown();
    struct Case {
        const char* user;
        const char* password;
        const char* cuitLiteral;
    } cases[] = {
        {"", "", "' '"},
        {"   ", "x", "' '"},
        {"20'1", "pw", "'20\"1'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user);
        ui.boxes.clear();
        w->txtUser->setText(QString::fromLatin1(c.user));
        w->txtPwd->setText(QString::fromLatin1(c.password));
        QString nomb = QStringLiteral("old");
        // Loguea is called directly: on a failure it returns an empty string and also clears the
        // name passed in.
        EXPECT_EQ(w->Loguea(nomb), QString());
        EXPECT_EQ(nomb, QString());
        EXPECT_EQ(ui.boxes.size(), 1);
        // The log row keeps the user value as the statement's literal wrote it.
        EXPECT_EQ(QStringLiteral("'") + lastLogRow().value(0) + QStringLiteral("'"),
                  QString::fromLatin1(c.cuitLiteral));
    }
}

TEST_F(Login, PastedControlCharactersAreRefusedLikeAnyWrongUser) {
    // A NUL (or other control character) pasted into the user box is part of the text, as on
    // the server: no customer matches, the attempt is logged and the window goes on waiting.
    auto w = shown();
    const QString nul(QChar(0));
    // Covers a trailing NUL, a leading NUL before a quote, and tab, escape, CR and LF inside the
    // digits.
    for (const QString& user : {"30712345671" + nul, nul + "'x", QStringLiteral("307\t\x1b\r\n12345671")}) {
        ui.boxes.clear();
        const int before = logRows();
        w->txtUser->setText(user);
        w->txtPwd->setText(QStringLiteral("demo"));
        w->cmdSes->click();
        ASSERT_EQ(ui.boxes.size(), 1);
        EXPECT_EQ(ui.boxes[0].text, QStringLiteral("Usuario o Contraseña inválidos"));
        EXPECT_FALSE(fVorn::hasInstance());
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(logRows(), before + 1);
    }
}

TEST_F(Login, UserWithAQuoteMatchesTheStoredDoubleQuote) {
    // The stored CUIT holds a double quote; the typed single quote is turned into a double quote
    // and so matches it, as the quote case in StatementUsesLiteralsAndTheStoredPassword shows.
    addCustomer(QStringLiteral("'    2001'"), QStringLiteral("20\"1"), QStringLiteral("pw"));
    auto w = shown();
    w->txtUser->setText(QStringLiteral("20'1"));
    w->txtPwd->setText(QStringLiteral("pw"));
    w->cmdSes->click();
    EXPECT_TRUE(ui.boxes.isEmpty());
    ASSERT_TRUE(fVorn::hasInstance());
    EXPECT_EQ(fVorn::instance().msClie, QStringLiteral("    2001"));
    EXPECT_EQ(fVorn::instance().msClieNom, QStringLiteral("Prueba"));
}

TEST_F(Login, NullOrBlankCodeStaysWaitingWithoutABox) {
    // The installation's customer table may hold a row without a code; the demo's forbids it.
    demo.exec(QStringLiteral("CREATE TABLE Clientes2 AS SELECT * FROM Clientes; DROP TABLE Clientes; "
                             "ALTER TABLE Clientes2 RENAME TO Clientes"));
    addCustomer(QStringLiteral("NULL"), QStringLiteral("11111111111"), QStringLiteral("pw"));
    // Eight blanks: a code that is present but empty once trimmed.
    addCustomer(QStringLiteral("'        '"), QStringLiteral("22222222222"), QStringLiteral("pw"));
    auto w = shown();
    for (const char* cuit : {"11111111111", "22222222222"}) {
        SCOPED_TRACE(cuit);
        const int before = logRows();
        w->txtUser->setText(QString::fromLatin1(cuit));
        w->txtPwd->setText(QStringLiteral("pw"));
        w->cmdSes->click();
        // Unlike a wrong password, a matched customer without a code shows no box: the window
        // simply stays waiting.
        EXPECT_TRUE(ui.boxes.isEmpty());
        EXPECT_TRUE(w->isVisible());
        EXPECT_TRUE(w->cmdSes->isEnabled());
        EXPECT_FALSE(fVorn::hasInstance());
        EXPECT_EQ(logRows(), before + 1);
        EXPECT_EQ(lastLogRow().value(0), QString::fromLatin1(cuit));
    }
}

TEST_F(Login, RememberMeAcrossTwoStarts) {
    {
        auto w = shown();
        w->txtUser->setText(QStringLiteral("30712345671"));
        w->txtPwd->setText(QStringLiteral("demo"));
        w->chkR->setChecked(true);
        w->cmdSes->click();
        ASSERT_TRUE(fVorn::hasInstance());
        // The main window is deleted so that the next start begins without an instance.
        delete &fVorn::instance();
    }
    EXPECT_EQ(LeeRegNum(registro::kCurrentUser, kKey, "RemeM"), 1);
    // The remembered password is not stored as typed.
    EXPECT_NE(LeeRegTexto(registro::kCurrentUser, kKey, "DataP"), QStringLiteral("demo"));
    {
        auto w = shown();
        EXPECT_TRUE(w->chkR->isChecked());
        EXPECT_EQ(w->txtUser->Text(), QStringLiteral("30712345671"));
        EXPECT_EQ(w->txtPwd->text(), QStringLiteral("demo"));
        // Unchecking before an accepted login clears what was remembered.
        w->chkR->setChecked(false);
        w->cmdSes->click();
        ASSERT_TRUE(fVorn::hasInstance());
        delete &fVorn::instance();
    }
    EXPECT_EQ(LeeRegNum(registro::kCurrentUser, kKey, "RemeM"), 0);
    EXPECT_EQ(LeeRegTexto(registro::kCurrentUser, kKey, "DataO"), QString());
    {
        auto w = shown();
        EXPECT_FALSE(w->chkR->isChecked());
        EXPECT_EQ(w->txtUser->Text(), QString());
        EXPECT_EQ(w->txtPwd->text(), QString());
    }
}

// The boxes stay editable while the main window loads; what is remembered is what the check
// accepted, not what the boxes hold afterwards.
TEST_F(Login, RememberMeStoresTheAcceptedCredentials) {
    auto w = shown();
    // Changes both boxes while the main window loads, after the check has already accepted the
    // typed values.
    OnShow typing(&fVorn::instance(), [&] {
        w->txtUser->setText(QStringLiteral("99999999999"));
        w->txtPwd->setText(QStringLiteral("otra"));
    });
    w->txtUser->setText(QStringLiteral("30712345671"));
    w->txtPwd->setText(QStringLiteral("demo"));
    w->chkR->setChecked(true);
    w->cmdSes->click();
    ASSERT_TRUE(fVorn::instance().isVisible());
    // The remembered values decipher to the credentials that were accepted, not to the ones typed
    // afterwards.
    EXPECT_EQ(utiles().Descifra(LeeRegTexto(registro::kCurrentUser, kKey, "DataO")), QStringLiteral("30712345671"));
    EXPECT_EQ(utiles().Descifra(LeeRegTexto(registro::kCurrentUser, kKey, "DataP")), QStringLiteral("demo"));
}

// The configuration written for the demo serves every mode word: no word (SQLR), i2 (SQLR2)
// and sql (SQLL, Windows-integrated login).
TEST_F(Login, DemoConfigurationServesEveryModeWord) {
    QString error;
    // Writes the same configuration file that the program's own executable is given in
    // programa_test.cpp.
    ASSERT_TRUE(writeDemoConfig(iniPath(), demo.folder(), &error)) << error.toStdString();
    // "SQLPRU" is included too; like "sql", it selects the SQLL section.
    for (const QString mode : {"", "i2", "sql", "SQLPRU"}) {
        SCOPED_TRACE(mode.toStdString());
        auto w = start(mode);
        w->show();
        w->txtUser->setText(QStringLiteral("30712345671"));
        w->txtPwd->setText(QStringLiteral("demo"));
        w->cmdSes->click();
        EXPECT_TRUE(ui.boxes.isEmpty());
        ASSERT_TRUE(fVorn::hasInstance());
        EXPECT_EQ(fVorn::instance().msClieNom, QStringLiteral("Taller Norte S.R.L."));
        // Deleted between modes, so each start and login begins without a main window.
        delete &fVorn::instance();
    }
    // No mode's start or login wrote to Error.log.
    EXPECT_TRUE(errorLog().isEmpty());
}
