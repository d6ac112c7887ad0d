/*
 * Installs Qt's German translation into the application at most once.
 */
#include "admin/ui/base/qt_texts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

bool load_qt_german_texts(QCoreApplication& app) {
    static const char* const kName = "bv_qtbase_de";
    // The translator is found by its object name among the application's direct children, so a
    // repeated call returns true without loading again.
    if (app.findChild<QTranslator*>(QLatin1String(kName), Qt::FindDirectChildrenOnly))
        return true;
    auto* translator = new QTranslator(&app);
    translator->setObjectName(QLatin1String(kName));
    if (!translator->load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"),
                          QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // Deleting the failed translator also removes it from app's children, so a later call
        // tries again instead of taking it as installed.
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}
