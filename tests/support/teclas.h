#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QString>
#include <QWidget>

// Presses and releases one key on a widget, as the keyboard would.
inline void pulsa(QWidget* w, int key, const QString& texto = QString(),
                  Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, mods, texto);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, texto);
    QApplication::sendEvent(w, &release);
}

// Types each character of `texto` into a widget.
inline void teclea(QWidget* w, const QString& texto) {
    for (QChar c : texto) pulsa(w, 0, QString(c));
}

// A left click at `p` of a widget, as the mouse would.
inline void clic(QWidget* w, QPointF p) {
    QMouseEvent a(QEvent::MouseButtonPress, p, w->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &a);
    QMouseEvent b(QEvent::MouseButtonRelease, p, w->mapToGlobal(p), Qt::LeftButton, Qt::NoButton,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &b);
}

// A left click in the middle of a widget.
inline void clic(QWidget* w) { clic(w, QPointF(w->width() / 2.0, w->height() / 2.0)); }
