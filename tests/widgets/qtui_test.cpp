#include "escritorio.h"
#include "qtui.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontMetrics>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <vector>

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

// Each button of each set a box may show answers as that button: what the program does next
// hangs on it (a "No" to emptying the cart keeps the cart).
TEST(QtUi, EachButtonOfABoxAnswersItself) {
    struct Respuesta {
        QMessageBox::StandardButton boton;
        MsgAnswer respuesta;
    };
    const struct {
        MsgButtons botones;
        std::vector<Respuesta> respuestas;  // every button the set shows
    } juegos[] = {
        {MsgButtons::Ok, {{QMessageBox::Ok, MsgAnswer::Ok}}},
        {MsgButtons::OkCancel, {{QMessageBox::Ok, MsgAnswer::Ok}, {QMessageBox::Cancel, MsgAnswer::Cancel}}},
        {MsgButtons::YesNo, {{QMessageBox::Yes, MsgAnswer::Yes}, {QMessageBox::No, MsgAnswer::No}}},
        {MsgButtons::YesNoCancel,
         {{QMessageBox::Yes, MsgAnswer::Yes}, {QMessageBox::No, MsgAnswer::No},
          {QMessageBox::Cancel, MsgAnswer::Cancel}}},
    };
    QtUi ui;
    for (const auto& j : juegos) {
        QMessageBox::StandardButtons todos;
        for (const Respuesta& r : j.respuestas) todos |= r.boton;
        for (const Respuesta& r : j.respuestas) {
            SCOPED_TRACE(testing::Message() << "buttons " << static_cast<int>(j.botones) << ", button " << r.boton);
            QTimer::singleShot(0, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                ASSERT_NE(box, nullptr);
                EXPECT_EQ(box->standardButtons(), todos);
                if (QAbstractButton* b = box->button(r.boton)) {
                    b->click();
                } else {
                    ADD_FAILURE() << "no such button";
                    box->done(QMessageBox::NoButton);
                }
            });
            EXPECT_EQ(ui.messageBox(MsgIcon::Question, QStringLiteral("t"), QStringLiteral("x"), j.botones),
                      r.respuesta);
        }
    }
}

// Every text the customer sees is Spanish, the standard buttons of a box included.
TEST(QtUi, BoxButtonsAreSpanish) {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    ASSERT_TRUE(escritorio::cargaTraduccion(*app));
    QtUi ui;
    QStringList texts;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        for (QAbstractButton* b : box->buttons()) texts << b->text().remove(u'&');
        box->button(QMessageBox::Cancel)->click();
    });
    EXPECT_EQ(ui.messageBox(MsgIcon::Question, QStringLiteral("t"), QStringLiteral("x"), MsgButtons::YesNoCancel),
              MsgAnswer::Cancel);
    texts.sort();
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Cancelar"), QStringLiteral("No"), QStringLiteral("Sí")}));
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        texts = {box->button(QMessageBox::Ok)->text().remove(u'&')};
        box->button(QMessageBox::Ok)->click();
    });
    ui.messageBox(MsgIcon::Information, QStringLiteral("t"), QStringLiteral("x"), MsgButtons::Ok);
    EXPECT_EQ(texts, QStringList{QStringLiteral("Aceptar")});
}

// The save dialog: the suffix is added to a name typed without one; a name the dialog reads
// as only the suffix is refused and asked again; a cancel answers an empty text.
TEST(QtUi, SaveDialogAnswersTheNameTyped) {
    QtUi ui;
    QTemporaryDir dir;
    QStringList escritos{dir.filePath("lista")};
    int avisos = 0;
    QTimer tiempo;
    tiempo.setInterval(20);
    QObject::connect(&tiempo, &QTimer::timeout, [&] {
        QWidget* w = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            ++avisos;
            box->accept();
        } else if (auto* dlg = qobject_cast<QFileDialog*>(w)) {
            if (escritos.isEmpty()) {
                dlg->reject();
                return;
            }
            dlg->findChild<QLineEdit*>("fileNameEdit")->setText(escritos.takeFirst());
            static_cast<QDialog*>(dlg)->accept();  // as the Save button does
        }
    });
    tiempo.start();
    EXPECT_EQ(ui.saveFileName(QString(), ".csv (*.csv)", "csv", QString()), dir.filePath("lista.csv"));
    escritos = QStringList{dir.filePath("a\"")};
    EXPECT_EQ(ui.saveFileName(QString(), ".csv (*.csv)", "csv", QString()), QString());
    EXPECT_EQ(avisos, 1);
}

// The price list's save dialog speaks Spanish too.
TEST(QtUi, SaveDialogIsSpanish) {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    ASSERT_TRUE(escritorio::cargaTraduccion(*app));
    QtUi ui;
    QStringList texts;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* buttons = dialog->findChild<QDialogButtonBox*>();
        ASSERT_NE(buttons, nullptr);
        for (QAbstractButton* b : buttons->buttons()) texts << b->text().remove(u'&');
        dialog->reject();
    });
    EXPECT_TRUE(ui.saveFileName(QStringLiteral("Lista"), QStringLiteral("CSV (*.csv)"), QStringLiteral("csv"),
                                QStringLiteral("lista.csv"))
                    .isEmpty());
    texts.sort();
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Cancelar"), QStringLiteral("Guardar")}));
}
