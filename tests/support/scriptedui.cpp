/*
 * Stands in for the program's UI services while the object lives, recording each call in public
 * fields that tests read and set.
 */
#include "scriptedui.h"

#include <QCoreApplication>

ScriptedUi::ScriptedUi() { setUiServices(this); }

ScriptedUi::~ScriptedUi() { setUiServices(nullptr); }

MsgAnswer ScriptedUi::messageBox(MsgIcon icon, const QString& title, const QString& text,
                                 MsgButtons buttons) {
    boxes.push_back(Box{icon, title, text, buttons});
    // onBox runs after the box is recorded, so it already sees it in boxes.
    if (onBox) onBox(boxes.back());
    if (!answers.empty()) {
        const MsgAnswer a = answers.front();
        answers.pop_front();
        return a;
    }
    // With no queued answer, Ok and OkCancel boxes get Ok, and every other button set gets Yes.
    return (buttons == MsgButtons::Ok || buttons == MsgButtons::OkCancel) ? MsgAnswer::Ok
                                                                          : MsgAnswer::Yes;
}

void ScriptedUi::setBusy(bool b) {
    // Only real changes count: starting idle, setBusy(true), true, false gives 2.
    if (b != busy) ++busyChanges;
    busy = b;
}

void ScriptedUi::processEvents() {
    ++pumps;
    if (pumpQt && QCoreApplication::instance()) QCoreApplication::processEvents();
    if (onPump) onPump();
}

void ScriptedUi::endProgram(int code) {
    ++ended;
    exitCode = code;
    // The throw stops the program's code right here, after ended and exitCode are recorded.
    throw ProgramEnded(code);
}

QString ScriptedUi::saveFileName(const QString& title, const QString& filter,
                                 const QString& defaultSuffix, const QString& fileName) {
    saveDialogs.push_back(SaveDialog{title, filter, defaultSuffix, fileName});
    if (saveNames.empty()) return QString();
    QString name = saveNames.front();
    saveNames.pop_front();
    return name;
}
