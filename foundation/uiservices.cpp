/*
 * Keeps the installed services pointer and a console fallback that ui() returns while the pointer
 * is null. The fallback prints each box's title and text to stderr. It answers Ok to Ok and
 * OkCancel boxes and Yes to YesNo ones, ignores the busy pointer and events, and ends with
 * std::exit.
 */
#include "uiservices.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Used before the application installs its own services: prints boxes to stderr and
// takes the first button.
class ConsoleUi final : public UiServices {
public:
    MsgAnswer messageBox(MsgIcon, const QString& title, const QString& text,
                         MsgButtons buttons) override {
        std::fprintf(stderr, "[%s] %s\n", qUtf8Printable(title), qUtf8Printable(text));
        switch (buttons) {
            case MsgButtons::Ok:
            case MsgButtons::OkCancel:
                return MsgAnswer::Ok;
            default:
                return MsgAnswer::Yes;
        }
    }
    void setBusy(bool) override {}
    void processEvents() override {}
    [[noreturn]] void endProgram(int exitCode) override { std::exit(exitCode); }
};

ConsoleUi g_console;
UiServices* g_services = nullptr;

}  // namespace

// Services that do not override this give an empty path, read as a cancel.
QString UiServices::saveFileName(const QString&, const QString&, const QString&, const QString&) {
    return QString();
}

UiServices& ui() { return g_services ? *g_services : g_console; }

void setUiServices(UiServices* services) { g_services = services; }

QString appTitle() { return QStringLiteral("VORNIKO QUORVANTE"); }
