#include "escritorio.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QLibraryInfo>
#include <QTranslator>

namespace escritorio {

bool cargaTraduccion(QApplication& app) {
    // Qt's own folder on a development machine; "translations" beside the executable where
    // windeployqt put it.
    const QStringList folders = {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                                 QDir(QApplication::applicationDirPath()).filePath(QStringLiteral("translations"))};
    // qtbase_es as Qt installs it; qt_es where a deployment merged the catalogues into one.
    auto* translator = new QTranslator(&app);
    for (const QString& folder : folders) {
        for (const QString& name : {QStringLiteral("qtbase_es"), QStringLiteral("qt_es")}) {
            if (translator->load(name, folder)) {
                QApplication::installTranslator(translator);
                return true;
            }
        }
    }
    delete translator;
    return false;
}

void fijaFuente(QApplication&) {
    QFont font;
    // Arial where Liberation Sans is not installed (Windows): the same metrics.
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(8);
    QApplication::setFont(font);
}

}  // namespace escritorio
