#pragma once

#include <QMainWindow>
#include <QString>

// The main window in which the logged-in customer works. The login window hands the
// customer over through msClie and msClieNom, then shows the window; the first show runs
// the load step.
class fVorn : public QMainWindow {
    Q_OBJECT

public:
    // The process-wide default instance, created hidden on first use. Closing the window
    // deletes it and clears the default instance.
    static fVorn& instance();
    static bool hasInstance();

    explicit fVorn(QWidget* parent = nullptr);
    ~fVorn() override;

    // Handed over by the login window before it shows this window.
    QString msClie;     // code of the logged-in customer, as the login returned it
    QString msClieNom;  // name of the logged-in customer

    // Runs once, on the first show, before the window appears.
    void Form_Load();
    bool Cargado() const { return cargado_; }

protected:
    void setVisible(bool visible) override;

private:
    bool cargado_ = false;
};
