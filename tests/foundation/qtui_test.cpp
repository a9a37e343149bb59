#include "qtui.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

// The error box's text is only a time; its title must still fit.
TEST(QtUi, BoxIsWideEnoughForItsTitleAndAnswers) {
    QtUi ui;
    const QString title = QStringLiteral("ERROR Detectado.");
    int width = 0;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        width = box->width();
        box->button(QMessageBox::Ok)->click();
    });
    const MsgAnswer a = ui.messageBox(MsgIcon::Critical, title, QStringLiteral("12:00"),
                                      MsgButtons::Ok);
    EXPECT_EQ(a, MsgAnswer::Ok);
    // Room for the title and the title bar's own buttons.
    EXPECT_GE(width, QFontMetrics(QApplication::font()).horizontalAdvance(title) + 120);
}
