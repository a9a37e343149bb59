#pragma once

// The program's clock stopped at one instant while the object lives: a test that compares
// with "now" or "today" sees the date it set, whenever it runs and however long it takes.

#include "reloj.h"

class RelojDetenido {
public:
    // By default a day later than every order of the demo database, so that an order made
    // "today" is the latest one.
    explicit RelojDetenido(const QDateTime& instante = QDateTime(QDate(2026, 12, 15), QTime(10, 30)))
        : instante_(instante) {
        DetenReloj(instante_);
    }
    ~RelojDetenido() { DetenReloj(QDateTime()); }
    RelojDetenido(const RelojDetenido&) = delete;
    RelojDetenido& operator=(const RelojDetenido&) = delete;

    const QDateTime& ahora() const { return instante_; }
    QDate hoy() const { return instante_.date(); }

private:
    QDateTime instante_;
};
