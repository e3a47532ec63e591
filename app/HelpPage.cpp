/*
 * Builds the welcome page as one HTML string and finds the folder its pictures are loaded from.
 * build() lays out a greeting, a line naming the three steps in order, and a section with a
 * picture for each step, sharing the step texts between the line and the headings. The result of
 * programFolder() is meant to be passed to build(), which only joins the picture paths and does
 * not look whether the files exist.
 */
#include "app/HelpPage.h"

#include "reader/PageStyle.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace HelpPage {

namespace {

// The headings and the rule in the colours the posts' headings and frames
// take, which meet 4.5:1 on the page in either palette.
const QString kHelpSheet =
    QStringLiteral("<style>div.product h2,div.product h3{color:var(--title);}"
                   "div.product hr{border:0;border-top:1px solid var(--frame);}</style>");

// One step of the guide. The heading and the paragraph go in as HTML, so markup characters in them
// or in their translations take effect. folder and image are joined without a separator, so image
// has to begin with a slash: "/opt/app" and "/help/1.png" give "/opt/app/help/1.png".
QString section(const QString& heading, const QString& paragraph, const QString& folder,
                const QString& image, const QString& alt)
{
    return QStringLiteral("         <DIV class=main_module2>") +
           QStringLiteral("             <H3>") + heading + QStringLiteral("</H3>") +
           QStringLiteral("             <P>") + paragraph + QStringLiteral("</P>") +
           QStringLiteral("             <img src='") + folder + image + QStringLiteral("' alt='") +
           alt.toHtmlEscaped() + QStringLiteral("'>") + QStringLiteral("         </DIV>");
}

} // namespace

QString build(const QString& programFolder)
{
    // Each step text is used twice, in the short line of steps and as the heading of its section,
    // so a changed translation shows in both places.
    const QString first = QCoreApplication::translate("HelpPage", "1.首次打开新建帖子库");
    const QString second =
        QCoreApplication::translate("HelpPage", "2.输入天涯帖子链接，点击下载更新按钮自动下载");
    const QString third =
        QCoreApplication::translate("HelpPage", "3.选择帖子，点击下载更新按钮自动下载更新");
    // The posts' sheet gives the page the window's palette, light or dark,
    // and the viewer switches it when the palette changes.
    QString html = PageStyle::sheet() + kHelpSheet;
    // The rules in kHelpSheet apply only inside div.product, so the headings and the rule line
    // must stay within this element, which is closed at the very end.
    html += QStringLiteral(" <div class=product>");
    html += QStringLiteral("         <div id='f' style='margin-top:20px;text-align: center;"
                           "font-size: 25px;'>") +
            QCoreApplication::translate("HelpPage", "欢迎使用Velmora System...") +
            QStringLiteral("</div>");
    html += QStringLiteral("<div style='float:right;margin-top:10px'>") +
            QCoreApplication::translate("HelpPage", "Velmora — 天涯帖子离线阅读") +
            QStringLiteral("</div>");
    html += QStringLiteral("<div style='margin-top:30px'></div><hr><H2>") +
            QCoreApplication::translate("HelpPage", "基本流程简要介绍") +
            QStringLiteral("</H2><div >") + first + QStringLiteral(" --->") + second +
            QStringLiteral(" --->") + third + QStringLiteral("</div>");
    html +=
        section(first,
                QCoreApplication::translate(
                    "HelpPage", "如果你第一次使用，系统会让你先新建一个帖子库，存放天涯帖子数据。"
                                "下次打开就默认打开这个帖子库了。"),
                programFolder, QStringLiteral("/help/1.png"),
                QCoreApplication::translate("HelpPage", "新建帖子库"));
    html += section(second,
                    QCoreApplication::translate(
                        "HelpPage", "直接输入你想要追的天涯帖子链接，点击下载更新按钮自动下载"),
                    programFolder, QStringLiteral("/help/2.png"),
                    QCoreApplication::translate("HelpPage", "下载新帖子"));
    html += section(third,
                    QCoreApplication::translate(
                        "HelpPage", "如果你已经下载过了，系统就会显示出你历史下载过的帖子。"
                                    "你可以点击下载更新自动更新"),
                    programFolder, QStringLiteral("/help/3.png"),
                    QCoreApplication::translate("HelpPage", "更新帖子"));
    html += QStringLiteral(" </div>");
    return html;
}

// Looks beside the executable first, so a build tree uses its own pictures even where an installed
// copy exists.
QString programFolder()
{
    const QString appDir = QCoreApplication::applicationDirPath();
    if (QFileInfo::exists(appDir + QStringLiteral("/help")))
        return appDir;
    // For a program in /usr/bin this gives /usr/share/velmora; cleanPath resolves the ".." in the
    // text alone.
    const QString installed = QDir::cleanPath(appDir + QStringLiteral("/../share/velmora"));
    if (QFileInfo::exists(installed))
        return installed;
    // With neither folder found the page is still built, only its pictures do not load.
    return appDir;
}

} // namespace HelpPage
