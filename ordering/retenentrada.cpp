#include "retenentrada.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>

RetenEntrada::RetenEntrada(QWidget* ventana) : ventana_(ventana) {}

RetenEntrada::~RetenEntrada() {
    if (nivel_ > 0 && QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
}

void RetenEntrada::retener() {
    if (nivel_++ == 0 && QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
}

void RetenEntrada::soltar() {
    if (nivel_ == 0 || --nivel_ > 0) return;
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
    // Posted, so they arrive after the load has fully unwound, in the order they were made.
    auto eventos = std::move(eventos_);
    eventos_.clear();
    for (auto& [receptor, evento] : eventos)
        if (receptor) QCoreApplication::postEvent(receptor, evento.release());
    if (cerrar_) {
        cerrar_ = false;
        if (ventana_) QMetaObject::invokeMethod(ventana_, "close", Qt::QueuedConnection);
    }
}

bool RetenEntrada::esDeLaVentana(QObject* receptor) const {
    if (!ventana_ || !receptor || !receptor->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(receptor);
    return w == ventana_ || ventana_->isAncestorOf(w);
}

bool RetenEntrada::esDescartado(QObject* receptor) const {
    auto* w = static_cast<QWidget*>(receptor);
    for (const QPointer<QWidget>& d : descartados_)
        if (d && (d == w || d->isAncestorOf(w))) return true;
    return false;
}

bool RetenEntrada::eventFilter(QObject* receptor, QEvent* evento) {
    switch (evento->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::InputMethod:
    case QEvent::ContextMenu:
        if (!esDeLaVentana(receptor)) return false;
        if (!descartaTodo_ && !esDescartado(receptor)) eventos_.emplace_back(receptor, evento->clone());
        return true;
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseMove:
        // Shortcuts are worked out again when the held key press is delivered; moves of the
        // mouse carry no action of their own.
        return esDeLaVentana(receptor);
    case QEvent::Close:
        if (receptor != ventana_) return false;
        cerrar_ = true;
        evento->ignore();  // refused now, asked again when the load is over
        return true;
    default:
        return false;
    }
}
