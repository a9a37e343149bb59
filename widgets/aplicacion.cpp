#include "aplicacion.h"

#include "graberror.h"

#include <QPointer>
#include <QWidget>

namespace {

QString nombre(const QObject* o) {
    return o->objectName().isEmpty() ? QString::fromLatin1(o->metaObject()->className()) : o->objectName();
}

// The window an object belongs to: the top-level widget of the object or of its nearest
// widget parent (a window's timer); the object itself when it belongs to no widget.
const QObject* ventanaDe(const QObject* o) {
    for (const QObject* p = o; p; p = p->parent())
        if (p->isWidgetType()) return static_cast<const QWidget*>(p)->window();
    return o;
}

}  // namespace

Aplicacion::Aplicacion(int& argc, char** argv) : QApplication(argc, argv) {}

bool Aplicacion::notify(QObject* receiver, QEvent* event) {
    bool resultado = false;
    // The receiver may be gone by the time its handler fails.
    const QPointer<QObject> destino(receiver);
    Despacha([&] { resultado = QApplication::notify(receiver, event); },
             [&] {
                 if (!destino) return std::pair(QString(), QString());
                 return std::pair(nombre(ventanaDe(destino)), nombre(destino));
             });
    return resultado;
}
