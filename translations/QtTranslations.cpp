/*
 * Loads the catalogue from the folder Qt itself reports and installs it only once it has loaded.
 */
#include "translations/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

QTranslator* installQtTranslations(QCoreApplication& app, const QLocale& locale)
{
    auto* translator = new QTranslator(&app);
    // Tries the locale's languages in the user's order ("zh_CN", then "zh").
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        // Otherwise app would keep the unused translator until it ends.
        delete translator;
        return nullptr;
    }
    return translator;
}
