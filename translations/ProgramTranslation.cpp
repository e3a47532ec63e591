/*
 * Decides first whether a translator is needed at all, then loads the built-in catalogue and
 * installs it, giving up with null if either step fails.
 */
#include "translations/ProgramTranslation.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

bool readsChinese(const QLocale& locale)
{
    return locale.language() == QLocale::Chinese;
}

QTranslator* installProgramTranslation(QCoreApplication& app, const QLocale& locale)
{
    if (readsChinese(locale))
        return nullptr;
    auto* translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral(":/translations/velmora_en.qm")) ||
        !QCoreApplication::installTranslator(translator)) {
        // Deleting it also takes it off app's children.
        delete translator;
        return nullptr;
    }
    return translator;
}
