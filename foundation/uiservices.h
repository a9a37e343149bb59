#pragma once

#include <QString>

#include <stdexcept>

// The few user-interface services the lower layers call: message boxes, the busy pointer,
// letting pending events run, and ending the program. The application installs the Qt
// implementation; tests install a scripted one that records each box and answers it.
enum class MsgIcon { None, Information, Exclamation, Critical, Question };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MsgAnswer { Ok, Cancel, Yes, No };

// The program's exit status, as a launcher or a script sees it: 0 only when the window is
// closed; every end that follows an error has a code of its own.
namespace salida {
inline constexpr int kNormal = 0;
inline constexpr int kError = 1;          // a trapped error, logged in "Error.log"
inline constexpr int kLogFallido = 2;     // "Error.log" could not be written (no box)
inline constexpr int kFaltaArchivo = 3;   // the configuration file or another needed file is missing
inline constexpr int kNumeracion = 4;     // a numbering object could not draw its number
                                          // (no window uses them)
}  // namespace salida

class UiServices {
public:
    virtual ~UiServices() = default;
    virtual MsgAnswer messageBox(MsgIcon icon, const QString& title, const QString& text,
                                 MsgButtons buttons) = 0;
    // The hourglass pointer on or off; setting it twice does not stack.
    virtual void setBusy(bool busy) = 0;
    // Lets pending window events run (paint, timer, input as the window allows).
    virtual void processEvents() = 0;
    // Ends the program at once with `exitCode` (one of salida's): no window's unload step runs.
    [[noreturn]] virtual void endProgram(int exitCode) = 0;
    // The save-file dialog over the active window: `filter` in Qt's form ("Text (*.txt)"),
    // `defaultSuffix` (without its dot) added to a name typed without one. Returns the chosen
    // path, or an empty text when the user cancels (also what services without a dialog give).
    virtual QString saveFileName(const QString& title, const QString& filter,
                                 const QString& defaultSuffix, const QString& fileName);
};

// How services that cannot end the process (the tests' scripted ones) end the program: their
// endProgram throws this. It unwinds the handler that ended the program up to where the program
// dispatched that handler's event, and stops there: it is the end, never an error to log.
struct ProgramEnded : std::runtime_error {
    explicit ProgramEnded(int code) : std::runtime_error("program ended"), exitCode(code) {}
    int exitCode;
};

// The installed services; a console fallback when none was installed.
UiServices& ui();
// Installs services (not owned); nullptr restores the fallback.
void setUiServices(UiServices* services);

// The title message boxes take when they have none of their own.
QString appTitle();
