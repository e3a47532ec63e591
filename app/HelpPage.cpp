#include "app/HelpPage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace HelpPage {

namespace {

QString section(const QString& heading, const QString& paragraph, const QString& folder,
                const QString& image)
{
    return QStringLiteral("         <DIV class=main_module2>") +
           QStringLiteral("             <H3>") + heading + QStringLiteral("</H3>") +
           QStringLiteral("             <P>") + paragraph + QStringLiteral("</P>") +
           QStringLiteral("             <img src='") + folder + image +
           QStringLiteral("         </DIV>");
}

} // namespace

QString build(const QString& programFolder)
{
    QString html = QStringLiteral(" <div class=product>");
    html += QStringLiteral("         <div id='f' style='margin-top:20px;text-align: center;"
                           "font-size: 25px;'>欢迎使用Velmora System...</div>");
    html += QStringLiteral("<div style='float:right;margin-top:10px'>Velmora — 天涯帖子离线阅读</div>");
    html += QStringLiteral("<div style='margin-top:30px'></div><hr><H2>基本流程简要介绍</H2>"
                           "<div >1.首次打开新建帖子库 --->2.输入天涯帖子链接，点击下载更新按钮自动下载 "
                           "--->3.选择帖子，点击下载更新按钮自动下载更新</div>");
    html += section(QStringLiteral("1.首次打开新建帖子库"),
                    QStringLiteral("如果你第一次使用，系统会让你先新建一个帖子库，存放天涯帖子数据。"
                                   "下次打开就默认打开这个帖子库了。"),
                    programFolder, QStringLiteral("/help/1.png' alt='新建帖子库'>"));
    html += section(QStringLiteral("2.输入天涯帖子链接，点击下载更新按钮自动下载"),
                    QStringLiteral("直接输入你想要追的天涯帖子链接，点击下载更新按钮自动下载"),
                    programFolder, QStringLiteral("/help/2.png' alt='下载新帖子'>"));
    html += section(QStringLiteral("3.选择帖子，点击下载更新按钮自动下载更新"),
                    QStringLiteral("如果你已经下载过了，系统就会显示出你历史下载过的帖子。"
                                   "你可以点击下载更新自动更新"),
                    programFolder, QStringLiteral("/help/3.png' alt='更新帖子'>"));
    html += QStringLiteral(" </div>");
    return html;
}

QString programFolder()
{
    const QString appDir = QCoreApplication::applicationDirPath();
    if (QFileInfo::exists(appDir + QStringLiteral("/help")))
        return appDir;
    const QString installed = QDir::cleanPath(appDir + QStringLiteral("/../share/velmora"));
    if (QFileInfo::exists(installed))
        return installed;
    return appDir;
}

} // namespace HelpPage
