#include "app/TitleTexts.h"

namespace TitleTexts {

QString ofStarter(const QString& path, int threads)
{
    return path + QStringLiteral("下共 ") + QString::number(threads) + QStringLiteral(" 篇帖子。 ");
}

QString ofRoot(const QString& path, int starters)
{
    if (starters == 1)
        return path + QStringLiteral("共1位作者。 ");
    return path + QStringLiteral("共 ") + QString::number(starters) + QStringLiteral(" 位作者。 ");
}

} // namespace TitleTexts
