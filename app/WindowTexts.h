#pragma once

#include <QCoreApplication>
#include <QString>

// Texts the window's parts share: its caption, the title of the download's
// and the pages' reports, the library files' filter and what a command on
// the library says when none is open.
namespace WindowTexts {
inline const QString kCaption = QStringLiteral("Velmora");
inline const QString kSystemTitle = QStringLiteral("Velmora System");
inline QString libraryFilter()
{
    return QCoreApplication::translate("WindowTexts", "天涯帖子库(*.mdb)|*.mdb|");
}
// Names the commands as the File menu does.
inline QString noLibraryMessage()
{
    return QCoreApplication::translate(
        "WindowTexts", "没有打开的天涯帖子库。\r\n请先用“文件”菜单的“打开帖子库”选择一个帖子库，"
                       "或用“新建帖子库”新建一个。");
}
} // namespace WindowTexts
