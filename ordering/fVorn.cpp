#include "fVorn.h"

namespace {
fVorn* g_default = nullptr;
}

fVorn& fVorn::instance() {
    if (!g_default) g_default = new fVorn;
    return *g_default;
}

bool fVorn::hasInstance() { return g_default != nullptr; }

fVorn::fVorn(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("fVorn"));
    setAttribute(Qt::WA_DeleteOnClose);
}

fVorn::~fVorn() {
    if (g_default == this) g_default = nullptr;
}

void fVorn::setVisible(bool visible) {
    if (visible && !cargado_) {
        cargado_ = true;
        Form_Load();
    }
    QMainWindow::setVisible(visible);
}

void fVorn::Form_Load() {}
