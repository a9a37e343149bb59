#pragma once

#include "uiservices.h"

// The UI services over Qt Widgets: QMessageBox, the override cursor, the event loop,
// QFileDialog.
class QtUi final : public UiServices {
public:
    MsgAnswer messageBox(MsgIcon icon, const QString& title, const QString& text,
                         MsgButtons buttons) override;
    void setBusy(bool busy) override;
    void processEvents() override;
    [[noreturn]] void endProgram(int exitCode) override;
    QString saveFileName(const QString& title, const QString& filter, const QString& defaultSuffix,
                         const QString& fileName) override;

private:
    bool busy_ = false;
};
