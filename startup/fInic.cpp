/*
 * Builds the login window's controls and holds its behaviour outside start-up and the login check:
 * field access by tag, the refusal of closes that the window's own code did not start, keyboard
 * handling in the password box, the clean-up of the user box, and the remember-me values kept
 * under the current user's registry key. Controls are made once in the constructor, and GTag finds
 * them afterwards by their "Tag" property. closeEvent consults Form_Unload, so only a set
 * PuedeCerrar lets the window go.
 */
#include "fInic.h"

#include "db/connection.h"
#include "keptxt.h"
#include "registro.h"
#include "sqlliterals.h"
#include "utiles.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The field key a control carries, as GTag looks it up.
const char* const kTag = "Tag";

QString registryKey() { return QString::fromUtf16(registro::kKeyZqw); }

}  // namespace

fInic::fInic(QWidget* parent)
    // A fixed-size window: no maximise button. The close box stays (it is refused).
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("fInic"));
    setWindowTitle(QStringLiteral("Iniciar Sesión"));
    // Every control pointer is set here, before any other member can use it.
    CreaControles();
}

fInic::~fInic() = default;

void fInic::CreaControles() {
    fra = new QGroupBox(this);
    fra->setObjectName(QStringLiteral("fra"));

    lbl[0] = new QLabel(QStringLiteral("Usuario:"), fra);
    lbl[0]->setObjectName(QStringLiteral("lbl0"));
    lbl[1] = new QLabel(QStringLiteral("Contraseña:"), fra);
    lbl[1]->setObjectName(QStringLiteral("lbl1"));

    txtUser = new Keptxt(fra);
    txtUser->setObjectName(QStringLiteral("txtUser"));
    txtUser->setProperty(kTag, QStringLiteral("user"));
    txtUser->setToolTip(QStringLiteral("Ingresar CUIT sin Guiones"));

    txtPwd = new QLineEdit(fra);
    txtPwd->setObjectName(QStringLiteral("txtPwd"));
    txtPwd->setProperty(kTag, QStringLiteral("pawd"));
    txtPwd->setEchoMode(QLineEdit::Password);
    txtPwd->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));  // "*"
    txtPwd->setMaxLength(15);

    chkR = new QCheckBox(QStringLiteral("Recordar Usuario y Contraseña"), fra);
    chkR->setObjectName(QStringLiteral("chkR"));

    cmdSes = new QPushButton(QStringLiteral("Iniciar Sesión"), this);
    cmdSes->setObjectName(QStringLiteral("cmdSes"));
    cmdExit = new QPushButton(QStringLiteral("Salir"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    // Enter presses the button that has the focus, as the customer's desktop does (Enter in
    // the password box moves the focus to "Iniciar Sesión", a second Enter logs in).
    cmdSes->setAutoDefault(true);
    cmdExit->setAutoDefault(true);

    pbar = new QProgressBar(this);
    pbar->setObjectName(QStringLiteral("pbar"));
    pbar->setTextVisible(false);

    // The grid belongs to fra, so the labels, boxes and check box sit inside the group; the check
    // box spans both columns of the third row.
    auto* fields = new QGridLayout(fra);
    fields->setHorizontalSpacing(10);
    fields->setVerticalSpacing(8);
    fields->addWidget(lbl[0], 0, 0);
    fields->addWidget(txtUser, 0, 1);
    fields->addWidget(lbl[1], 1, 0);
    fields->addWidget(txtPwd, 1, 1);
    fields->addWidget(chkR, 2, 0, 1, 2);
    fields->setColumnMinimumWidth(1, 180);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSes);
    buttons->addWidget(cmdExit);

    auto* main = new QVBoxLayout(this);
    main->setSizeConstraint(QLayout::SetFixedSize);
    main->addWidget(fra);
    main->addLayout(buttons);
    main->addWidget(pbar);

    setTabOrder(txtUser, txtPwd);
    setTabOrder(txtPwd, cmdSes);
    setTabOrder(cmdSes, cmdExit);
    setTabOrder(cmdExit, chkR);

    connect(cmdSes, &QPushButton::clicked, this, &fInic::cmdSes_Click);
    connect(cmdExit, &QPushButton::clicked, this, &fInic::cmdExit_Click);
    connect(txtUser, &Keptxt::changed, this, &fInic::txtUser_Change);
    // The filter sees the password box's keys before the box does.
    txtPwd->installEventFilter(this);

    // Sizing here makes width() and height() final before CentrarVentana reads them.
    adjustSize();
}

Variant fInic::GTag(const QString& c, const Variant& v) {
    Variant result = Variant::null();
    // Every child widget is scanned and none stops the loop, so with several controls tagged c the
    // last one found gives the value, and a set reaches them all.
    for (QWidget* control : findChildren<QWidget*>()) {
        if (control->property(kTag).toString() != c) continue;
        // Check boxes are known by an object name starting with "ch". A value of 1 ticks them and
        // anything else clears them; a read gives 1 or 0.
        if (control->objectName().startsWith(QLatin1String("ch"))) {
            auto* check = qobject_cast<QCheckBox*>(control);
            if (!check) continue;
            if (!v.isNull())
                check->setChecked(v.toInt() == 1);
            else
                result = Variant(check->isChecked() ? 1 : 0);
        } else if (auto* kep = qobject_cast<KepControl*>(control)) {
            if (!v.isNull())
                kep->setV(v);
            else
                result = kep->v();
        }
    }
    return v.isNull() ? result : Variant::null();
}

void fInic::cmdExit_Click() {
    // Set before close() so that the closeEvent it sends is let through.
    PuedeCerrar = true;
    close();
}

void fInic::Form_Unload(int& Cancel) {
    if (!PuedeCerrar) Cancel = 1;
}

void fInic::closeEvent(QCloseEvent* event) {
    int cancel = 0;
    Form_Unload(cancel);
    if (cancel) {
        event->ignore();
        return;
    }
    event->accept();
    // The LoadedWindow record is dropped only when a close is accepted.
    cargada_.reset();
}

void fInic::txtPwd_KeyPress(int KeyAscii) {
    if (KeyAscii == 13 || KeyAscii == 9) cmdSes->setFocus();
}

bool fInic::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtPwd && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter is not consumed: once the focus has moved, the base filter returns false and
            // the box still receives the key.
            txtPwd_KeyPress(13);
        } else if (key == Qt::Key_Tab) {
            // The handler already did what Tab does here: the focus goes to the login button.
            txtPwd_KeyPress(9);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void fInic::txtUser_Change() {
    const QString text = txtUser->Text();
    QString clean = text;
    clean.remove(u'-').remove(u'.');
    if (clean == text) return;
    // The caret stays where the customer was typing, less the separators removed before it.
    const int caret = txtUser->SelStart();
    const auto before = text.left(caret);
    // With "20-1234" and the caret at 7, after the "4", one separator comes before it, so the
    // caret moves to 6 in "201234".
    const int removed = static_cast<int>(before.count(u'-') + before.count(u'.'));
    txtUser->setText(clean);
    txtUser->setSelStart(caret - removed);
}

void fInic::SaveRegi(const QString& user, const QString& pawd) {
    // The box's state is stored first; with the box clear, empty texts overwrite any remembered
    // user and password.
    const int remember = chkR->isChecked() ? 1 : 0;
    GrabaRegistro(registro::kCurrentUser, registryKey(), QStringLiteral("RemeM"), registro::kNumber,
                  remember);
    const QString dataO = remember == 1 ? utiles().Cifra(user) : QString();
    const QString dataP = remember == 1 ? utiles().Cifra(pawd) : QString();
    GrabaRegistro(registro::kCurrentUser, registryKey(), QStringLiteral("DataO"), registro::kText, dataO);
    GrabaRegistro(registro::kCurrentUser, registryKey(), QStringLiteral("DataP"), registro::kText, dataP);
}

void fInic::LeeRegi() {
    const Variant remember =
        ValNum(LeeRegistro(registro::kCurrentUser, registryKey(), QStringLiteral("RemeM"),
                           registro::kNumber, QStringLiteral("0")));
    // 1 ticks the box; anything else (0, or a value written by hand) leaves it clear.
    chkR->setChecked(remember.toDouble() == 1.0);
    // With the box clear, nothing is read into the boxes and they keep what they hold.
    if (!chkR->isChecked()) return;
    // Outer spaces are removed before Descifra; a missing value reads as the empty default.
    const QString dataO = trimSpaces(LeeRegistro(registro::kCurrentUser, registryKey(),
                                                 QStringLiteral("DataO"), registro::kText, QString())
                                         .toString());
    const QString dataP = trimSpaces(LeeRegistro(registro::kCurrentUser, registryKey(),
                                                 QStringLiteral("DataP"), registro::kText, QString())
                                         .toString());
    txtUser->setText(utiles().Descifra(dataO));
    txtPwd->setText(utiles().Descifra(dataP));
}
