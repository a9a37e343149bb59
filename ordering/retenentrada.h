#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <utility>
#include <vector>

class QEvent;

// Holds the user's input to one window while a load runs inside it and lets events run
// (paint and timer events still do): key presses, mouse clicks, wheel turns and the close
// request wait, and are delivered in their order once the outermost hold ends. So nothing the
// user does can reach the window's data object or destroy the window under a running load.
class RetenEntrada final : public QObject {
public:
    explicit RetenEntrada(QWidget* ventana);
    ~RetenEntrada() override;

    // Input to `control` (or inside it) during a hold is dropped instead of kept: a press of
    // a button that is to do nothing while the window loads.
    void descarta(QWidget* control) { descartados_.append(control); }

    // While set, the input of a hold is dropped instead of kept: work during which the window
    // is locked and nothing typed or clicked is meant for afterwards. A close still waits.
    void setDescartaTodo(bool v) { descartaTodo_ = v; }

    // Holds may nest; the input is delivered when the last one ends.
    void retener();
    void soltar();
    bool reteniendo() const { return nivel_ > 0; }
    int retenidos() const { return static_cast<int>(eventos_.size()) + (cerrar_ ? 1 : 0); }

    // A hold for the lifetime of the object; with `descartaTodo`, the input that arrives
    // meanwhile is dropped (see setDescartaTodo).
    class Retencion {
    public:
        explicit Retencion(RetenEntrada& r, bool descartaTodo = false) : r_(r), descartaTodo_(descartaTodo) {
            if (descartaTodo_) r_.setDescartaTodo(true);
            r_.retener();
        }
        ~Retencion() {
            if (descartaTodo_) r_.setDescartaTodo(false);
            r_.soltar();
        }
        Retencion(const Retencion&) = delete;
        Retencion& operator=(const Retencion&) = delete;

    private:
        RetenEntrada& r_;
        bool descartaTodo_;
    };

protected:
    bool eventFilter(QObject* receptor, QEvent* evento) override;

private:
    bool esDeLaVentana(QObject* receptor) const;
    bool esDescartado(QObject* receptor) const;

    QPointer<QWidget> ventana_;
    int nivel_ = 0;
    bool cerrar_ = false;
    bool descartaTodo_ = false;
    QList<QPointer<QWidget>> descartados_;
    std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> eventos_;
};
