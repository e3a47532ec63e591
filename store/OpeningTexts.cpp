#include "store/OpeningTexts.h"

#include <QCoreApplication>
#include <QDir>

namespace OpeningTexts {

namespace {

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

QString notFound(const QString& path)
{
    return QCoreApplication::translate("OpeningTexts", "找不到帖子库文件 %1。").arg(shown(path));
}

QString emptyFile(const QString& path)
{
    return QCoreApplication::translate("OpeningTexts",
                                       "帖子库文件 %1 是空的（0 字节），里面没有帖子库。")
        .arg(shown(path));
}

QString notADatabase(const QString& path)
{
    return QCoreApplication::translate(
               "OpeningTexts",
               "文件 %1 不是天涯帖子库：它不是 SQLite 数据库文件，或者已损坏得无法读出。")
        .arg(shown(path));
}

QString notALibrary(const QString& path)
{
    return QCoreApplication::translate("OpeningTexts",
                                       "文件 %1 不是天涯帖子库：它是别的程序的 SQLite 数据库。")
        .arg(shown(path));
}

QString newerVersion(const QString& path, int version, int supported)
{
    return QCoreApplication::translate(
               "OpeningTexts",
               "帖子库 %1 由较新版本的 Velmora 写成（版本 %2），本版本只能读到版本 %3。"
               "请用较新版本的 Velmora 打开它。")
        .arg(shown(path))
        .arg(version)
        .arg(supported);
}

QString missingParts(const QString& path, const QList<Missing>& missing)
{
    QStringList parts;
    for (const Missing& entry : missing) {
        if (entry.columns.isEmpty())
            parts.append(
                QCoreApplication::translate("OpeningTexts", "缺少 %1 表").arg(entry.table));
        else
            parts.append(QCoreApplication::translate("OpeningTexts", "缺少 %1 表的 %2 列")
                             .arg(entry.table, entry.columns.join(QCoreApplication::translate(
                                                   "OpeningTexts", "、"))));
    }
    return QCoreApplication::translate("OpeningTexts",
                                       "帖子库 %1 %2。它可能被别的程序改动过，Velmora 无法使用它。")
        .arg(shown(path), parts.join(QCoreApplication::translate("OpeningTexts", "，")));
}

QString upgradeNotWritten(const QString& path, const QString& reason, bool indexed)
{
    QString text =
        QCoreApplication::translate(
            "OpeningTexts", "帖子库 %1 由较早版本的 Velmora 写成，需要升级，但升级无法写入（%2）。"
                            "现以只读方式打开：帖子可以阅读，但不能下载、更新或更改。")
            .arg(shown(path), reason);
    if (!indexed)
        text += QCoreApplication::translate("OpeningTexts", "搜索不用索引，逐帖查找，会慢一些。");
    return text + QCoreApplication::translate("OpeningTexts", "能写入时再打开它，升级就会完成。");
}

} // namespace OpeningTexts
