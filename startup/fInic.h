#pragma once

#include "configfile.h"
#include "loadedwindows.h"
#include "variant.h"

#include <QString>
#include <QWidget>

#include <array>
#include <memory>
#include <optional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class Connection;
class Keptxt;

// The program's command line after its own name, unchanged: the mode word.
inline QString LineaComando;

// What the connection test's trap does with an error raised by one of its steps: go on with
// the next step, or end the program through the error log. The provider's general failure is
// passed over once (`forzar` becomes 2), a closed-object error always.
enum class TrampaConexion { Sigue, Termina };
TrampaConexion TrampaConectar(long long numero, int& forzar);

// The login window, the program's first window. Its load step does the start-up work: the
// computer name, the mode word, the configuration file (or the defaults), the connection
// string and its test, the placement and the remembered user and password. The login button
// checks the customer, logs every attempt and hands an accepted customer to the main window.
// The window closes only through its own code: the exit button or an accepted login.
class fInic : public QWidget {
    Q_OBJECT

public:
    explicit fInic(QWidget* parent = nullptr);
    ~fInic() override;

    // ---- start-up -------------------------------------------------------------------------
    void Form_Load();
    // Builds CadenaConexion for the mode word `c` and proves it with one open and close;
    // sets ModoSQL. The provider's general failure is passed over once (counted in
    // `forzar`) and a closed-object error always; any other failure ends the program
    // through the error log.
    void Conectar(const QString& c, ParamArray& cnp, int& forzar);
    void CentrarVentana();
    // Where the configuration file is read (the program's folder unless set otherwise).
    QString RutaIni = configFilePath();

    // ---- login ----------------------------------------------------------------------------
    void cmdSes_Click();
    // The customer code of the typed user and password, or "" (the box "Usuario o
    // Contraseña inválidos" when no customer matches); `nomb` gets the name. Every call
    // writes one login-log row.
    QString Loguea(QString& nomb);
    // The value of the control tagged `c` (the last one wins; Null when none); when `v` is
    // not Null, sets that value instead and returns Null.
    Variant GTag(const QString& c, const Variant& v = Variant::null());
    void cmdExit_Click();
    // Refuses (Cancel = 1) every close that the window's own code did not start.
    void Form_Unload(int& Cancel);
    // Enter or Tab in the password box moves the focus to the login button.
    void txtPwd_KeyPress(int KeyAscii);
    // Keeps the user box free of "-" and ".".
    void txtUser_Change();

    // ---- remember-me ----------------------------------------------------------------------
    void SaveRegi(const QString& user, const QString& pawd);
    void LeeRegi();

    QString Clie;             // customer code of the last login check
    bool PuedeCerrar = false; // true only while the window's own code closes it

    // ---- controls -------------------------------------------------------------------------
    QGroupBox* fra = nullptr;
    std::array<QLabel*, 2> lbl{};
    Keptxt* txtUser = nullptr;
    QLineEdit* txtPwd = nullptr;
    QCheckBox* chkR = nullptr;
    QPushButton* cmdSes = nullptr;
    QPushButton* cmdExit = nullptr;
    QProgressBar* pbar = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreaControles();

    std::unique_ptr<Connection> Conexion;  // the connection test's own connection
    std::optional<LoadedWindow> cargada_;  // from the load step to the unload
    // The user value and password of the last login check: what an accepted login remembers.
    QString usuarioLogueado_;
    QString claveLogueada_;
};
