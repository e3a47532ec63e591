/*
 * Joins a path to a translated count; only the translated part goes through arg(), so a "%1"
 * within the path stays as it is.
 */
#include "app/TitleTexts.h"

#include <QCoreApplication>

namespace TitleTexts {

QString ofStarter(const QString& path, int threads)
{
    return path + QCoreApplication::translate("TitleTexts", "下共 %1 篇帖子。 ").arg(threads);
}

QString ofRoot(const QString& path, int starters)
{
    if (starters == 1)
        return path + QCoreApplication::translate("TitleTexts", "共1位作者。 ");
    return path + QCoreApplication::translate("TitleTexts", "共 %1 位作者。 ").arg(starters);
}

} // namespace TitleTexts
