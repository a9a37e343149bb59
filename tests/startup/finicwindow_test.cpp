/*
 * Tests the login window fInic and the start-up helpers it uses. They cover its captions, Tag
 * properties and control settings, and GTag's lookup of controls by Tag. They check the user box,
 * which drops CUIT separators while typing or pasting, and that the window closes only through
 * Salir. They also cover keyboard moves from the password to the login button, centring in the
 * work area, and the remembered user and password in the registry. Tests build fInic directly or
 * get a started window from the fixture's start(), and read message boxes from its ui member.
 */
#include "startupfixture.h"

#include "areatrabajo.h"
#include "keptxt.h"
#include "teclas.h"
#include "utiles.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

namespace {

using LoginWindow = StartupTest;

// The window reads and writes remembered values under this registry key; the tests write and read
// the same key to set up and check them.
const QString kKey = QString::fromUtf16(registro::kKeyZqw);

}  // namespace

TEST_F(LoginWindow, ControlsCaptionsAndTags) {
    fInic w;
    EXPECT_EQ(w.objectName(), QStringLiteral("fInic"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Iniciar Sesión"));
    EXPECT_EQ(w.fra->title(), QString());
    EXPECT_EQ(w.lbl[0]->text(), QStringLiteral("Usuario:"));
    EXPECT_EQ(w.lbl[1]->text(), QStringLiteral("Contraseña:"));
    EXPECT_EQ(w.txtUser->property("Tag").toString(), QStringLiteral("user"));
    EXPECT_EQ(w.txtUser->toolTip(), QStringLiteral("Ingresar CUIT sin Guiones"));
    EXPECT_EQ(w.txtPwd->property("Tag").toString(), QStringLiteral("pawd"));
    EXPECT_EQ(w.txtPwd->echoMode(), QLineEdit::Password);
    EXPECT_EQ(w.txtPwd->maxLength(), 15);
    EXPECT_EQ(w.chkR->text(), QStringLiteral("Recordar Usuario y Contraseña"));
    EXPECT_EQ(w.cmdSes->text(), QStringLiteral("Iniciar Sesión"));
    EXPECT_EQ(w.cmdExit->text(), QStringLiteral("Salir"));
    // The progress bar is found by its object name as the same widget as the pbar member, and is
    // not hidden after construction.
    EXPECT_EQ(w.findChild<QProgressBar*>(QStringLiteral("pbar")), w.pbar);
    EXPECT_FALSE(w.pbar->isHidden());
    EXPECT_FALSE(w.PuedeCerrar);
    // A fixed-size window: a close box (refused while waiting) but no maximise button.
    EXPECT_TRUE(w.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(w.windowFlags() & Qt::WindowMaximizeButtonHint);

    // The password box shows "*" for each character.
    w.txtPwd->setText(QStringLiteral("abc"));
    EXPECT_EQ(w.txtPwd->displayText(), QStringLiteral("***"));
}

TEST_F(LoginWindow, GTagReadsAndWritesByTag) {
    fInic w;
    // With one argument GTag returns the value of the control whose Tag matches exactly. With a
    // value it writes that control and returns null. An unknown tag, or one in another letter
    // case, gives null.
    EXPECT_TRUE(w.GTag(QStringLiteral("user")) == Variant(QString()));
    EXPECT_TRUE(w.GTag(QStringLiteral("user"), Variant("20111")).isNull());
    EXPECT_EQ(w.txtUser->Text(), QStringLiteral("20111"));
    EXPECT_EQ(w.GTag(QStringLiteral("user")), Variant("20111"));
    EXPECT_TRUE(w.GTag(QStringLiteral("nothing")).isNull());
    EXPECT_TRUE(w.GTag(QStringLiteral("USER")).isNull());  // exact comparison
}

TEST_F(LoginWindow, UserBoxDropsHyphensAndDots) {
    fInic w;
    w.txtUser->setText(QStringLiteral("30-71234567-1"));
    EXPECT_EQ(w.txtUser->Text(), QStringLiteral("30712345671"));
    w.txtUser->setText(QString());
    QWidget* editor = w.txtUser->editor();
    const QString keys = QStringLiteral("20-1.3");
    // Typing key by key checks the filter after every keystroke, not only at the end: "20-1.3"
    // leaves "2013".
    for (const QChar c : keys) {
        pulsa(editor, c == u'-' ? Qt::Key_Minus : c == u'.' ? Qt::Key_Period : Qt::Key_0 + c.digitValue(), c);
        EXPECT_FALSE(w.txtUser->Text().contains(u'-'));
        EXPECT_FALSE(w.txtUser->Text().contains(u'.'));
    }
    EXPECT_EQ(w.txtUser->Text(), QStringLiteral("2013"));
    EXPECT_EQ(w.GTag(QStringLiteral("user")), Variant("2013"));

    // A separator typed in the middle goes, and the caret stays where the customer types.
    pulsa(editor, Qt::Key_Home);
    pulsa(editor, Qt::Key_Right);
    pulsa(editor, Qt::Key_Right);
    pulsa(editor, Qt::Key_Minus, QStringLiteral("-"));
    EXPECT_EQ(w.txtUser->Text(), QStringLiteral("2013"));
    EXPECT_EQ(w.txtUser->SelStart(), 2);
    pulsa(editor, Qt::Key_9, QStringLiteral("9"));
    EXPECT_EQ(w.txtUser->Text(), QStringLiteral("20913"));
    // A pasted CUIT in its printed form leaves the caret at its end.
    w.txtUser->setText(QStringLiteral("30-71234567-1"));
    EXPECT_EQ(w.txtUser->Text(), QStringLiteral("30712345671"));
    EXPECT_EQ(w.txtUser->SelStart(), 11);
}

TEST_F(LoginWindow, CloseBoxDoesNothingAndSalirCloses) {
    fInic w;
    w.show();
    // While PuedeCerrar is false, close() is refused and Form_Unload sets cancel to non-zero;
    // cmdExit sets PuedeCerrar and hides the window.
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(w.isVisible());
    int cancel = 0;
    w.Form_Unload(cancel);
    EXPECT_NE(cancel, 0);

    w.cmdExit->click();
    EXPECT_TRUE(w.PuedeCerrar);
    EXPECT_FALSE(w.isVisible());
}

TEST_F(LoginWindow, EnterAndTabInThePasswordGoToTheLoginButton) {
    fInic w;
    w.show();
    QApplication::setActiveWindow(&w);
    // Return, Enter and Tab each move focus from the password to cmdSes. No box appears, which
    // shows that the key did not press the button.
    for (int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Tab}) {
        w.txtPwd->setFocus();
        ASSERT_TRUE(w.txtPwd->hasFocus());
        pulsa(w.txtPwd, key);
        EXPECT_TRUE(w.cmdSes->hasFocus()) << key;
    }
    // The key is not a click.
    EXPECT_TRUE(ui.boxes.isEmpty());
    EXPECT_TRUE(w.isVisible());

    // While the button is disabled (during the hand-over) the keys do no harm.
    w.cmdSes->setEnabled(false);
    w.txtPwd->setFocus();
    pulsa(w.txtPwd, Qt::Key_Return);
    pulsa(w.txtPwd, Qt::Key_Tab);
    EXPECT_TRUE(w.txtPwd->hasFocus());
}

TEST_F(LoginWindow, EnterTwiceFromThePasswordLogsIn) {
    auto w = start();
    w->show();
    QApplication::setActiveWindow(w.get());
    w->txtUser->setText(QStringLiteral("30712345671"));
    w->txtPwd->setText(QStringLiteral("wrong"));
    w->txtPwd->setFocus();
    // The first Return only moves focus. The second, on the button, runs the login, and its wrong
    // password gives the single box checked below.
    pulsa(w->txtPwd, Qt::Key_Return);
    ASSERT_TRUE(w->cmdSes->hasFocus());
    pulsa(w->cmdSes, Qt::Key_Return);
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes[0].text, QStringLiteral("Usuario o Contraseña inválidos"));
}

// centradoEn gives half of Right minus half the width, and half of Bottom minus half the height.
// So 19200/2 − 4800/2 = 7200, 14400/2 − 3600/2 = 5400, 15360/2 − 2500 = 5180 and 11520/2 − 1500 =
// 4260. An empty area gives negative values.
TEST(Placement, HalfTheWorkAreaMinusHalfTheWindow) {
    struct Case {
        AreaTwips area;
        double width, height;
        int left, top;
    } cases[] = {
        {{0, 0, 19200, 14400}, 4800, 3600, 7200, 5400},
        {{1500, 900, 19200, 14400}, 4800, 3600, 7200, 5400},  // left and top edges do not count
        {{0, 0, 15360, 11520}, 5000, 3000, 5180, 4260},
        {{0, 0, 0, 0}, 100, 50, -50, -25},
    };
    for (const auto& c : cases) {
        const QPoint p = centradoEn(c.area, c.width, c.height);
        EXPECT_EQ(p.x(), c.left);
        EXPECT_EQ(p.y(), c.top);
    }
}

TEST_F(LoginWindow, StartUpCentresTheWindowInTheWorkArea) {
    auto w = start();
    const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
    // AreaTrabajo holds the right and bottom edges of the available screen area in twips, at 15
    // per pixel. The window position is the centred point in twips divided back by 15.
    EXPECT_EQ(AreaTrabajo.Right, static_cast<long>(avail.x() + avail.width()) * 15);
    EXPECT_EQ(AreaTrabajo.Bottom, static_cast<long>(avail.y() + avail.height()) * 15);
    const QPoint expected = centradoEn(AreaTrabajo, w->width() * 15.0, w->height() * 15.0);
    EXPECT_EQ(w->pos(), QPoint(expected.x() / 15, expected.y() / 15));
}

TEST_F(LoginWindow, FirstStartRemembersNothing) {
    auto w = start();
    EXPECT_FALSE(w->chkR->isChecked());
    EXPECT_EQ(w->txtUser->Text(), QString());
    EXPECT_EQ(w->txtPwd->text(), QString());
}

TEST_F(LoginWindow, RememberedValuesFillTheBoxes) {
    struct Case {
        Variant remeM;  // Empty: not written
        QString dataO, dataP;
        bool ticked;
        QString user, pawd;
    } cases[] = {
        {Variant(1), utiles().Cifra("30712345671"), utiles().Cifra("demo"), true, "30712345671", "demo"},
        {Variant(1), QString(), QString(), true, QString(), QString()},
        {Variant(1), QStringLiteral("  ") + utiles().Cifra("2011") + QStringLiteral(" "), utiles().Cifra("x"),
         true, "2011", "x"},
        {Variant(0), utiles().Cifra("30712345671"), utiles().Cifra("demo"), false, QString(), QString()},
        {Variant(7), utiles().Cifra("30712345671"), utiles().Cifra("demo"), false, QString(), QString()},
    };
    // Each case overwrites the same three values before a new window reads them. Only RemeM 1
    // ticks the box and fills both fields. Spaces around the stored user text are dropped before
    // it is read back as "2011". RemeM 0 or 7 leaves the fields empty even when data is stored.
    for (const auto& c : cases) {
        GrabaRegistro(registro::kCurrentUser, kKey, "RemeM", registro::kNumber, c.remeM);
        GrabaRegTexto(registro::kCurrentUser, kKey, "DataO", c.dataO);
        GrabaRegTexto(registro::kCurrentUser, kKey, "DataP", c.dataP);
        fInic w;
        w.LeeRegi();
        EXPECT_EQ(w.chkR->isChecked(), c.ticked);
        EXPECT_EQ(w.txtUser->Text(), c.user);
        EXPECT_EQ(w.txtPwd->text(), c.pawd);
    }
}

TEST_F(LoginWindow, SaveRegiStoresTheStoredFormsOrEmptiesThem) {
    fInic w;
    w.chkR->setChecked(true);
    // With the box ticked, SaveRegi stores RemeM 1 and the Cifra forms of both texts, and the
    // stored password differs from the plain one. Unticked, it stores 0 and empties both texts.
    w.SaveRegi(QStringLiteral("30712345671"), QStringLiteral("demo"));
    EXPECT_EQ(LeeRegNum(registro::kCurrentUser, kKey, "RemeM"), 1);
    EXPECT_EQ(LeeRegTexto(registro::kCurrentUser, kKey, "DataO"), utiles().Cifra("30712345671"));
    EXPECT_EQ(LeeRegTexto(registro::kCurrentUser, kKey, "DataP"), utiles().Cifra("demo"));
    EXPECT_NE(LeeRegTexto(registro::kCurrentUser, kKey, "DataP"), QStringLiteral("demo"));

    w.chkR->setChecked(false);
    w.SaveRegi(QStringLiteral("30712345671"), QStringLiteral("demo"));
    EXPECT_EQ(LeeRegNum(registro::kCurrentUser, kKey, "RemeM"), 0);
    EXPECT_EQ(LeeRegTexto(registro::kCurrentUser, kKey, "DataO"), QString());
    EXPECT_EQ(LeeRegTexto(registro::kCurrentUser, kKey, "DataP"), QString());
}
