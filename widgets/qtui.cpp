#include "qtui.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

#include <cstdio>
#include <cstdlib>

MsgAnswer QtUi::messageBox(MsgIcon icon, const QString& title, const QString& text,
                           MsgButtons buttons) {
    QMessageBox box;
    box.setWindowTitle(title);
    box.setText(text);
    switch (icon) {
        case MsgIcon::None: box.setIcon(QMessageBox::NoIcon); break;
        case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
        case MsgIcon::Exclamation: box.setIcon(QMessageBox::Warning); break;
        case MsgIcon::Critical: box.setIcon(QMessageBox::Critical); break;
        case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    }
    switch (buttons) {
        case MsgButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
        case MsgButtons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
        case MsgButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
        case MsgButtons::YesNoCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            break;
    }
    // A box whose text is short (the error box shows only a time) would cut its own title:
    // keep it at least as wide as the title needs.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        const int width = QFontMetrics(QApplication::font()).horizontalAdvance(title) + 160;
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
    // A box asked for while the hourglass shows gets the normal pointer.
    const bool wasBusy = busy_;
    if (wasBusy) QApplication::restoreOverrideCursor();
    const int r = box.exec();
    if (wasBusy) QApplication::setOverrideCursor(Qt::WaitCursor);
    switch (r) {
        case QMessageBox::Yes: return MsgAnswer::Yes;
        case QMessageBox::No: return MsgAnswer::No;
        case QMessageBox::Cancel: return MsgAnswer::Cancel;
        default: return MsgAnswer::Ok;
    }
}

void QtUi::setBusy(bool busy) {
    if (busy == busy_) return;
    busy_ = busy;
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void QtUi::processEvents() { QApplication::processEvents(); }

void QtUi::endProgram(int exitCode) {
    std::fflush(nullptr);
    std::_Exit(exitCode);
}

QString QtUi::saveFileName(const QString& title, const QString& filter, const QString& defaultSuffix,
                           const QString& fileName) {
    QFileDialog dialog(QApplication::activeWindow(), title, QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(defaultSuffix);
    if (!fileName.isEmpty()) dialog.selectFile(fileName);
    // The normal pointer while the customer chooses, as for a box.
    const bool wasBusy = busy_;
    if (wasBusy) QApplication::restoreOverrideCursor();
    QString chosen;
    while (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        // The dialog reads a double quote in the typed name as the start of a list of quoted
        // names, and may then answer the folder with only the suffix as the file's name.
        const QString name = QFileInfo(dialog.selectedFiles().constFirst()).fileName();
        if (!name.isEmpty() && name != u'.' + defaultSuffix) {
            chosen = dialog.selectedFiles().constFirst();
            break;
        }
        QMessageBox::warning(&dialog, title.isEmpty() ? appTitle() : title,
                             QStringLiteral("El nombre del archivo no es válido."));
    }
    if (wasBusy) QApplication::setOverrideCursor(Qt::WaitCursor);
    return chosen;
}
