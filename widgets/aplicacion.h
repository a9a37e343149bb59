#pragma once

#include <QApplication>

// The program's application object. Every event of the program is dispatched through it, and
// there it holds the last error trap: an error that a handler raises and no trap of its own
// took is logged in "Error.log" (form: the receiver's window, step: the receiver), shown, and
// ends the program; it never escapes into the toolkit. Tests run on it too.
class Aplicacion final : public QApplication {
    Q_OBJECT
public:
    Aplicacion(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};
