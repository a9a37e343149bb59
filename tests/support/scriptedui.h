#pragma once

#include "uiservices.h"

#include <QList>
#include <QString>

#include <deque>
#include <functional>

// UI services for tests: records every box, answers from a queue (or the default answer),
// answers save dialogs from a queue of names, counts event pumps and busy-pointer changes,
// turns the end of the program into ProgramEnded (which stops where the program dispatches the
// event that ended it). Installs itself for its lifetime.
class ScriptedUi final : public UiServices {
public:
    struct Box {
        MsgIcon icon;
        QString title;
        QString text;
        MsgButtons buttons;
    };

    ScriptedUi();
    ~ScriptedUi() override;

    MsgAnswer messageBox(MsgIcon icon, const QString& title, const QString& text,
                         MsgButtons buttons) override;
    void setBusy(bool busy) override;
    void processEvents() override;
    [[noreturn]] void endProgram(int exitCode) override;
    QString saveFileName(const QString& title, const QString& filter, const QString& defaultSuffix,
                         const QString& fileName) override;

    void answer(MsgAnswer a) { answers.push_back(a); }

    struct SaveDialog {
        QString title;
        QString filter;
        QString defaultSuffix;
        QString fileName;
    };
    QList<SaveDialog> saveDialogs;
    // The names the save dialog answers, in order; when none is left it is cancelled.
    std::deque<QString> saveNames;

    QList<Box> boxes;
    std::deque<MsgAnswer> answers;  // used in order; when empty, Ok / Yes
    bool busy = false;
    int busyChanges = 0;
    int pumps = 0;
    int ended = 0;
    int exitCode = -1;  // the code of the last end, -1 while none
    // Runs inside processEvents, so a test can act "while events run".
    std::function<void()> onPump;
    // Runs inside messageBox before it answers.
    std::function<void(const Box&)> onBox;
    // When false, processEvents also pumps the real Qt event loop (for widget tests).
    bool pumpQt = true;
};
