/*
 * Decides whether a search text is acceptable, giving the first objection found or an empty error.
 */
#include "store/PostSearch.h"

#include <QCoreApplication>

StoreError SearchRequest::refusal() const
{
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control)
            return StoreError::of(
                StoreError::Kind::InvalidText,
                QCoreApplication::translate("PostSearch",
                                            "搜索的文字里不能有控制字符（如 NUL、制表符或换行），"
                                            "请去掉后再搜索。"));
    }
    // Counts code points, not UTF-16 units: a single emoji takes two units but is still too short.
    if (text.toUcs4().size() < kShortestText)
        return StoreError::of(
            StoreError::Kind::TooShort,
            QStringLiteral("Search for at least %1 characters.").arg(kShortestText));
    return {};
}
