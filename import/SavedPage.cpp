/*
 * Turns files on disk into forum thread pages and groups them. SavedThreads::find expands the
 * given paths into a file list and passes each file to SavedPage::read, which decodes it and hands
 * the text to readText. There the forum address is recovered from the text, and layout, thread key
 * and page id all follow from that address, so a page without one is refused. The img tags are
 * then rewritten and the local copies noted. A refusal travels back as a problem text, which find
 * collects in skipped while it goes on with the other files.
 */
#include "import/SavedPage.h"

#include "forum/PageDecoder.h"
#include "forum/PageLayout.h"
#include "forum/PageLayouts.h"
#include "forum/PostPageAddress.h"
#include "html/WebAddress.h"
#include "net/ArchiveAddress.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>

namespace {

const QString kLaterSite = QStringLiteral("http://bbs.tianya.cn/");

// An address of a page saved from the archive's view of it goes back to
// the forum's own ("/web/2016im_/http://img3…" → "http://img3…").
QString unwrapped(const QString& address)
{
    static const QRegularExpression archived(
        QStringLiteral("^(?:https?://web\\.archive\\.org)?/web/\\d{1,14}(?:[a-z]{2}_)?/(.+)$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = archived.match(address);
    return match.hasMatch() ? ArchiveAddress::originalOf(
                                  ArchiveAddress::capture(QStringLiteral("1"), QString(), match.captured(1)))
                            : address;
}

// The address the page was saved from, as the page or the browser names it.
QString savedFrom(const QString& text)
{
    // Three sources are tried in order, and the first that matches wins: the browser's comment,
    // the canonical link, then the page's script. Only the first 65,536 characters are searched,
    // and the comment must lie within the first 4,096.
    const QString head = text.left(64 * 1024);
    // The mark of the Web of browsers that save pages whole:
    // "<!-- saved from url=(0049)http://… -->".
    static const QRegularExpression comment(QStringLiteral("<!--\\s*saved from url=\\(\\d{1,5}\\)([^\\s>]{1,2048})"),
                                            QRegularExpression::CaseInsensitiveOption);
    if (const QRegularExpressionMatch match = comment.match(head.left(4096)); match.hasMatch())
        return unwrapped(match.captured(1));
    static const QRegularExpression canonical(
        QStringLiteral("<link\\s[^>]{0,512}rel=[\"']canonical[\"'][^>]{0,512}href=[\"']([^\"'<>]{1,2048})[\"']"),
        QRegularExpression::CaseInsensitiveOption);
    if (const QRegularExpressionMatch match = canonical.match(head); match.hasMatch())
        return unwrapped(match.captured(1));
    // The later desktop site names the thread's board, id and page in the
    // script every page carries.
    static const QRegularExpression global(
        QStringLiteral("var\\s+bbsGlobal\\s*=\\s*\\{([^}]{0,4096})\\}"));
    if (const QRegularExpressionMatch match = global.match(head); match.hasMatch()) {
        const QString fields = match.captured(1);
        static const QRegularExpression item(QStringLiteral("\\bitem\\s*:\\s*[\"']([A-Za-z0-9_]{1,31})[\"']"));
        static const QRegularExpression artId(QStringLiteral("\\bartId\\s*:\\s*[\"']?(\\d{1,18})"));
        static const QRegularExpression page(QStringLiteral("\\bpage\\s*:\\s*[\"']?(\\d{1,6})"));
        const QRegularExpressionMatch board = item.match(fields);
        const QRegularExpressionMatch id = artId.match(fields);
        const QRegularExpressionMatch number = page.match(fields);
        if (board.hasMatch() && id.hasMatch())
            return kLaterSite + QStringLiteral("post-%1-%2-%3.shtml")
                                    .arg(board.captured(1), id.captured(1),
                                         number.hasMatch() ? number.captured(1) : QStringLiteral("1"));
    }
    return QString();
}

// Both patterns number their groups alike: 2 is a double-quoted value, 3 a single-quoted one, 4 an
// unquoted one. The match begins with the white space before the name, so text that replaces a
// whole match must bring its own leading space. Any name other than "src" selects the "original"
// pattern.
const QRegularExpression& attributeNamed(const QString& name)
{
    static const QRegularExpression source(QStringLiteral("\\ssrc\\s*=\\s*(\"([^\"]*)\"|'([^']*)'|([^\\s>]+))"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression original(
        QStringLiteral("\\soriginal\\s*=\\s*(\"([^\"]*)\"|'([^']*)'|([^\\s>]+))"),
        QRegularExpression::CaseInsensitiveOption);
    return name == QLatin1String("src") ? source : original;
}

// The value of one attribute ("src" or "original") in a tag's text; empty
// when absent.
QString attributeIn(const QString& tag, const QString& name, qsizetype* start = nullptr,
                    qsizetype* length = nullptr)
{
    const QRegularExpressionMatch match = attributeNamed(name).match(tag);
    // start and length are written only on a match, so callers set them to 0 first and can tell an
    // absent attribute from an empty one by the length.
    if (!match.hasMatch())
        return QString();
    if (start)
        *start = match.capturedStart(0);
    if (length)
        *length = match.capturedLength(0);
    // A group that took no part has a start of -1, while an empty quoted value has a real
    // position, so src="" stops at its own group and returns empty text.
    for (int group = 2; group <= 4; ++group) {
        if (match.capturedStart(group) >= 0)
            return match.captured(group);
    }
    return QString();
}

// The browser's copy of a picture a saved page points at: a file inside the
// page's own folder, never a file elsewhere on the disk.
QString copyInFolder(const QDir& folder, const QString& source)
{
    // The colon test turns away anything with a scheme or a drive letter, such as "data:" or "C:".
    if (source.isEmpty() || isWebAddress(source) || source.contains(QLatin1Char(':')))
        return QString();
    QString relative = source;
    // The query and fragment are cut before decoding, so an encoded mark in the file name
    // survives: "a%23b.jpg?x" becomes "a%23b.jpg" and then "a#b.jpg".
    if (const qsizetype cut = relative.indexOf(QRegularExpression(QStringLiteral("[?#]"))); cut >= 0)
        relative.truncate(cut);
    relative = QUrl::fromPercentEncoding(relative.toUtf8());
    const QFileInfo file(folder.filePath(relative));
    // The canonical path has "..", "." and symbolic links resolved, and is empty for a file that
    // does not exist. Comparing with the slash added keeps a folder "/x/page" from accepting
    // "/x/page2/a.jpg".
    const QString canonical = file.canonicalFilePath();
    const QString root = folder.canonicalPath();
    if (canonical.isEmpty() || root.isEmpty() || !canonical.startsWith(root + QLatin1Char('/')) || !file.isFile())
        return QString();
    return canonical;
}

// Puts back the forum's addresses of the pictures: a browser points each
// picture it saved at its own copy ("标题_files/123.jpg"), and the forum's
// address stays in "original".
QString withForumPictures(const QString& text, const QDir& folder, QList<SavedPage::Picture>* pictures)
{
    // A tag with more than 8,192 characters between its name and the closing bracket does not
    // match and is copied as it stands.
    static const QRegularExpression image(QStringLiteral("<img\\b[^>]{0,8192}>"),
                                          QRegularExpression::CaseInsensitiveOption);
    QString out;
    out.reserve(text.size());
    qsizetype done = 0;
    QRegularExpressionMatchIterator tags = image.globalMatch(text);
    while (tags.hasNext()) {
        const QRegularExpressionMatch match = tags.next();
        QString tag = match.captured(0);
        const QString original = unwrapped(attributeIn(tag, QStringLiteral("original")).trimmed());
        qsizetype srcAt = 0, srcLength = 0;
        const QString source = attributeIn(tag, QStringLiteral("src"), &srcAt, &srcLength).trimmed();
        const QString forumSource = unwrapped(source);
        QString kept = forumSource;
        // A src that is a web address once unwrapped is kept. Otherwise the address in "original"
        // takes its place, and without one kept stays empty, which removes src from the tag below.
        if (!isWebAddress(forumSource)) {
            const QString copy = copyInFolder(folder, source);
            const QString address = isWebAddress(original) ? original : QString();
            // A copy is recorded only when it exists in the folder and its forum address is known.
            // One whose name starts with "imgloading" is not recorded as the picture, yet the tag
            // still gets the forum's address.
            if (!copy.isEmpty() && !address.isEmpty() &&
                !QFileInfo(copy).fileName().startsWith(QLatin1String("imgloading"), Qt::CaseInsensitive))
                pictures->append(SavedPage::Picture{address, copy});
            kept = address;
        }
        // Values come as the markup wrote them; only a quote would end the
        // attribute early.
        const auto quoted = [](QString value) { return value.replace(QLatin1Char('"'), QStringLiteral("&quot;")); };
        // A tag without src has srcLength 0 and gets none added.
        if (srcLength > 0 && kept != source) {
            tag.replace(srcAt, srcLength,
                        kept.isEmpty() ? QString() : QStringLiteral(" src=\"%1\"").arg(quoted(kept)));
        }
        // The attribute is looked up again because replacing src may have changed the length of
        // the tag and moved everything after it. A web address in original implies that the
        // attribute was found, so the replacement below has a valid range.
        qsizetype originalAt = 0, originalLength = 0;
        const QString written = attributeIn(tag, QStringLiteral("original"), &originalAt, &originalLength).trimmed();
        if (isWebAddress(original) && written != original)
            tag.replace(originalAt, originalLength, QStringLiteral(" original=\"%1\"").arg(quoted(original)));
        // Positions refer to the untouched input, so the text between tags is copied from there
        // and only the tag comes from the edited copy.
        out += QStringView(text).mid(done, match.capturedStart(0) - done);
        out += tag;
        done = match.capturedEnd(0);
    }
    out += QStringView(text).mid(done);
    return out;
}

// Applies only to files met while walking a folder; a file named directly in the paths is read
// whatever its suffix.
bool isPageFile(const QFileInfo& file)
{
    const QString suffix = file.suffix().toLower();
    return suffix == QLatin1String("html") || suffix == QLatin1String("htm") ||
           suffix == QLatin1String("shtml") || suffix == QLatin1String("xhtml");
}

// The folders browsers keep a saved page's parts in.
bool isPartsFolder(const QFileInfo& folder)
{
    const QString name = folder.fileName();
    return name.endsWith(QLatin1String("_files")) || name.endsWith(QLatin1String(".files"));
}

} // namespace

SavedPageRead SavedPage::read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {std::nullopt,
                QCoreApplication::translate("SavedPage", "无法读取（%1）").arg(file.errorString())};
    // Checked before reading, so that an oversized file is refused without being loaded. The
    // bounded read below keeps the limit on memory even if the file grows in between.
    if (file.size() > kMaximumBytes)
        return {std::nullopt,
                QCoreApplication::translate("SavedPage", "文件大于 %1 MB，不是帖子页面")
                    .arg(kMaximumBytes / (1024 * 1024))};
    const QByteArray bytes = file.read(kMaximumBytes + 1);
    return readText(path, PageDecoder::decode(bytes, QByteArray()));
}

SavedPageRead SavedPage::readText(const QString& path, const QString& text)
{
    const QString address = savedFrom(text);
    if (address.isEmpty())
        return {std::nullopt, QCoreApplication::translate(
                                  "SavedPage", "网页中找不到它原来的网址，不是保存的天涯帖子页面")};
    const PageLayout* layout = PageLayouts::forAddress(address);
    const std::optional<ThreadKey> key = ThreadKey::ofAddress(address);
    // Both are needed: the layout gives the page id, and the key tells which thread the page
    // belongs to.
    if (!layout || !key)
        return {
            std::nullopt,
            QCoreApplication::translate("SavedPage", "保存自 %1，不是天涯的帖子页面").arg(address)};
    SavedPage page;
    page.path = path;
    page.address = address;
    page.layout = layout;
    page.key = *key;
    // Together with the layout, this id identifies a page within its thread, both for dropping
    // duplicates in find and for SavedPageSource::fetch.
    page.pageId = layout->pageIdOf(address);
    if (const std::optional<PostPageAddress> parts = PostPageAddress::of(address))
        page.pageNumber = parts->page;
    // Relative picture sources are resolved against the folder of path, so path must be the page's
    // real location even when the text is passed in.
    page.html = withForumPictures(text, QFileInfo(path).absoluteDir(), &page.pictures);
    return {std::move(page), QString()};
}

SavedThreads SavedThreads::find(const QStringList& paths)
{
    SavedThreads found;
    QStringList files;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        if (info.isDir()) {
            QDirIterator walk(path, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
            // A folder dropped by mistake (a whole home folder) is looked
            // through only so far.
            int visited = 0;
            // The walk may collect one file more than the limit. That extra one lets the check
            // after the loop tell a list cut short from one of exactly kMaximumFiles.
            while (walk.hasNext() && files.size() <= kMaximumFiles) {
                // Counted afresh for each folder in paths; files already collected from it are
                // kept when the walk stops.
                if (++visited > kMaximumEntries) {
                    found.skipped.append(QCoreApplication::translate(
                                             "SavedPage", "%1：文件夹里的文件太多，只看了前 %2 个")
                                             .arg(path)
                                             .arg(kMaximumEntries));
                    break;
                }
                const QFileInfo entry(walk.next());
                if (entry.isFile() && isPageFile(entry) && !isPartsFolder(QFileInfo(entry.absolutePath())))
                    files.append(entry.filePath());
            }
        } else if (info.isFile()) {
            files.append(info.filePath());
        } else {
            found.skipped.append(
                QCoreApplication::translate("SavedPage", "%1：找不到这个文件或文件夹").arg(path));
        }
    }
    if (files.size() > kMaximumFiles) {
        found.skipped.append(QCoreApplication::translate("SavedPage", "文件太多，只读了前 %1 个")
                                 .arg(kMaximumFiles));
        files.resize(kMaximumFiles);
    }
    // Pages of one thread by its board and id, and by the site's layout:
    // the mobile site puts other posts on a page of the same number.
    QHash<QString, qsizetype> threadOf;
    QSet<QString> seen;
    for (const QString& file : std::as_const(files)) {
        SavedPageRead read = SavedPage::read(file);
        if (!read.page) {
            found.skipped.append(
                QCoreApplication::translate("SavedPage", "%1：%2").arg(file, read.problem));
            continue;
        }
        SavedPage& page = *read.page;
        // Only the metadata and picture list stay in memory, so a large import does not hold the
        // text of every page.
        page.html.clear(); // read again when its turn comes
        // The layout's pointer value serves as its identity, so the key has meaning only while
        // this process runs and must not be stored.
        const QString group = page.key.text() + QLatin1Char(' ') +
                              QString::number(reinterpret_cast<quintptr>(page.layout));
        // A page saved twice is read once.
        if (seen.contains(group + QLatin1Char(' ') + page.pageId))
            continue;
        seen.insert(group + QLatin1Char(' ') + page.pageId);
        auto at = threadOf.constFind(group);
        // The map holds an index into threads rather than a reference, because appending a thread
        // may move the lists.
        if (at == threadOf.constEnd()) {
            at = threadOf.insert(group, found.threads.size());
            found.threads.append(QList<SavedPage>());
        }
        found.threads[*at].append(std::move(page));
    }
    for (QList<SavedPage>& thread : found.threads) {
        // Page numbers decide first. Equal numbers, such as 0 where pages are unnumbered, fall
        // back to the id, shorter first, so that "9" comes before "10" as plain text order would
        // not have it.
        std::stable_sort(thread.begin(), thread.end(), [](const SavedPage& a, const SavedPage& b) {
            if (a.pageNumber != b.pageNumber)
                return a.pageNumber < b.pageNumber;
            return a.pageId.size() != b.pageId.size() ? a.pageId.size() < b.pageId.size() : a.pageId < b.pageId;
        });
    }
    return found;
}
