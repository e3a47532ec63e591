#pragma once

#include <QString>

// Texts the window's parts share: its caption, the title of the download's
// and the pages' reports, the library files' filter and what a command on
// the library says when none is open.
namespace WindowTexts {
inline const QString kCaption = QStringLiteral("Velmora");
inline const QString kSystemTitle = QStringLiteral("Velmora System");
inline const QString kLibraryFilter = QStringLiteral("MDB Files(*.mdb)|*.mdb|");
inline const QString kNoLibraryMessage =
    QStringLiteral("没有打开的天涯帖子库。\r\n请先用“打开”选择一个帖子库，或用“新建”新建一个。");
} // namespace WindowTexts
