// A robot that uses the program's own executable as a customer would, with no help from the
// program: a Qt input plugin, loaded into any Qt program by
//   QT_PLUGIN_PATH=<the folder holding generic/> QT_QPA_GENERIC_PLUGINS=zqwrobot
// ZQW_ROBOT holds its steps, separated by ';', done in order:
//   entra <user> <password>   types them into the login window and presses "Iniciar Sesión"
//   cierra                    closes the main window, once the login window has gone
//   espera <file>             once the main window is open, says "espera" and waits until
//                             <file> is in the current folder
//   pulsa <button>            presses the main window's button of that object name
// Every message box is written on the output as "BOX <title>|<text>" and answered with OK, or
// Yes when it has no OK.
#include <QAbstractButton>
#include <QApplication>
#include <QFileInfo>
#include <QGenericPlugin>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <cstdio>

namespace {

QWidget* ventanaVisible(const char* nombre) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName() == QLatin1String(nombre)) return w;
    return nullptr;
}

void dice(const QString& texto) {
    std::fputs(qUtf8Printable(texto + u'\n'), stdout);
    std::fflush(stdout);
}

class Robot final : public QObject {
public:
    Robot() : pasos_(qEnvironmentVariable("ZQW_ROBOT").split(u';', Qt::SkipEmptyParts)) {
        // Started from the event loop: the application is still being made here.
        QMetaObject::invokeMethod(
            this,
            [this] {
                connect(&tic_, &QTimer::timeout, this, &Robot::mira);
                tic_.start(20);
            },
            Qt::QueuedConnection);
    }

private:
    void mira() {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            if (respondidas_.contains(box)) return;
            respondidas_.append(box);
            dice(QStringLiteral("BOX ") + box->windowTitle() + u'|' + box->text());
            QAbstractButton* b = box->button(QMessageBox::Ok);
            if (!b) b = box->button(QMessageBox::Yes);
            if (b) b->click();
            return;
        }
        if (paso_ >= pasos_.size()) return;
        const QStringList p = pasos_.at(paso_).split(u' ', Qt::SkipEmptyParts);
        const QString orden = p.value(0);
        QWidget* login = ventanaVisible("fInic");
        QWidget* principal = login ? nullptr : ventanaVisible("fVorn");
        if (orden == u"espera" && principal) {
            if (!avisado_) dice(QStringLiteral("espera"));
            avisado_ = true;
            if (QFileInfo::exists(p.value(1))) ++paso_;
            return;
        }
        QWidget* ventana = orden == u"entra" ? login : principal;
        if (!ventana) return;
        ++paso_;
        // Done from the event loop, not from this tick: a box the step opens runs an event loop
        // of its own, where the timer must tick again to answer it.
        QMetaObject::invokeMethod(
            this,
            [orden, p, w = QPointer<QWidget>(ventana)] {
                if (!w) return;
                if (orden == u"entra") {
                    QTest::keyClicks(w->findChild<QWidget*>(QStringLiteral("txtUser"))->findChild<QLineEdit*>(),
                                     p.value(1));
                    QTest::keyClicks(w->findChild<QLineEdit*>(QStringLiteral("txtPwd")), p.value(2));
                    QTest::mouseClick(w->findChild<QAbstractButton*>(QStringLiteral("cmdSes")), Qt::LeftButton);
                } else if (orden == u"cierra") {
                    w->close();
                } else if (orden == u"pulsa") {
                    QTest::mouseClick(w->findChild<QAbstractButton*>(p.value(1)), Qt::LeftButton);
                }
            },
            Qt::QueuedConnection);
    }

    QStringList pasos_;
    qsizetype paso_ = 0;
    bool avisado_ = false;
    QList<QPointer<QMessageBox>> respondidas_;
    QTimer tic_;
};

}  // namespace

class RobotPlugin final : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "robot.json")
public:
    QObject* create(const QString& name, const QString&) override {
        return name == u"zqwrobot" ? new Robot : nullptr;
    }
};

#include "robot.moc"
