/*
 * Builds a thread's post page as an ordered run of text parts handed to a sink. emitParts gives
 * the page with every post, emitWindowParts the page of a long view with its opening posts only,
 * and neither knows whether the sink appends to a string or writes to a device. The calls that
 * make a page read the thread record once, pass it down and return it with the result. Library and
 * write errors travel apart: an emitter returns the first kind and still finishes the page, while
 * a failed write makes the sink answer false, which stops the emitter.
 */
#include "reader/PostPageWriter.h"

#include "reader/PagePolicy.h"
#include "reader/PageScripts.h"
#include "reader/PageStyle.h"
#include "reader/PostBody.h"
#include "reader/PostWindow.h"
#include "reader/ReadMarkLink.h"
#include "store/Library.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

using Kind = PageFailure::Kind;

// Stands for any short write or late file error, whatever reason the device itself gives.
PageFailure diskFull()
{
    return PageFailure::of(Kind::DiskFull, QStringLiteral("Disk full"));
}

PageFailure accessDenied()
{
    return PageFailure::of(Kind::AccessDenied, QStringLiteral("Path/File access error"));
}

} // namespace

PostPageWriter::PostPageWriter(Library& library, PagePalette palette)
    : mLibrary(library), mPalette(palette)
{
}

StoreError PostPageWriter::emitParts(const PostView& view, const ThreadRead& thread,
                                     const PartSink& part)
{
    const ThreadRecord record = thread.value.value_or(ThreadRecord{});
    PostCursor posts = mLibrary.postsOf(view);
    // An error of the cursor outranks one of the thread. A thread error alone does not stop the
    // page: the title is left out but the posts are still written.
    StoreError failure = posts.error().ok() ? thread.error : posts.error();

    if (!part(QStringLiteral("<html>")) ||
        !part(head(view, record.starter)) || !part(PageStyle::bodyOpen(mPalette)))
        return failure;
    // Posts that cannot be read leave a page without title and posts.
    if (posts.error().ok()) {
        // A thread the library does not hold has an empty title.
        if (thread.error.ok() && !part(titleBlock(record.title)))
            return failure;
        // Becomes true at the first unread post. For a view of read, unread, unread only the
        // second post gets the anchor; a view read to its end gets none.
        bool anchored = false;
        while (posts.next()) {
            const StoredPost& post = posts.post();
            QString block = postBlock(post.id, PostHeading::of(post), post.bodyHtml, post.read);
            if (!anchored && !post.read) {
                block.prepend(kUnreadAnchor);
                anchored = true;
            }
            if (!part(block))
                return failure;
        }
        // The loop also ends when a post cannot be read, so the cursor is asked again; a thread
        // error found earlier is kept.
        if (failure.ok())
            failure = posts.error();
    }
    // Written after a failed read too, so that the shortened page is still closed. Only a sink
    // that refuses a part goes without the closing tags.
    if (part(QStringLiteral("</body>")))
        part(QStringLiteral("</html>"));
    return failure;
}

BuiltPage PostPageWriter::build(const PostView& view)
{
    const ThreadRead thread = mLibrary.thread(view.threadId);
    BuiltPage page;
    // This sink never refuses, so a failure here can only come from the library.
    const StoreError failure = emitParts(view, thread, [&page](const QString& text) {
        page.html += text;
        return true;
    });
    page.failure = PageFailure::ofLibrary(failure);
    page.thread = thread.value.value_or(ThreadRecord{});
    return page;
}

PageWriteResult PostPageWriter::writeTo(const PostView& view, QIODevice& device)
{
    const ThreadRead thread = mLibrary.thread(view.threadId);
    PageWriteResult result = writePartsTo(
        [&](const PartSink& part) { return emitParts(view, thread, part); }, device);
    result.thread = thread.value.value_or(ThreadRecord{});
    return result;
}

PageWriteResult PostPageWriter::writeFile(const PostView& view, const QString& path)
{
    const ThreadRead thread = mLibrary.thread(view.threadId);
    PageWriteResult result = writePartsToFile(
        [&](const PartSink& part) { return emitParts(view, thread, part); }, path);
    result.thread = thread.value.value_or(ThreadRecord{});
    return result;
}

PageWriteResult PostPageWriter::writeViewerFile(const PostView& view, const QString& path)
{
    const ThreadRead thread = mLibrary.thread(view.threadId);
    const ThreadRecord record = thread.value.value_or(ThreadRecord{});
    // Shared, because the caller keeps the window after this call: the page names it by its token,
    // and the page's script asks for further posts later.
    auto window = std::make_shared<const PostWindow>(mLibrary, view, record.starter);
    PageWriteResult result;
    // A short view, or one whose window reports an error, takes the page of every post and leaves
    // result.window empty. emitParts then opens its own cursor and reports what that meets.
    if (window->error().ok() && window->isLong()) {
        result = writePartsToFile(
            [&](const PartSink& part) { return emitWindowParts(*window, thread, part); }, path);
        // Moved only now, since the sink call above still reads *window while the file is being
        // written.
        result.window = std::move(window);
    } else {
        result = writePartsToFile(
            [&](const PartSink& part) { return emitParts(view, thread, part); }, path);
    }
    // Set after both branches, because each of them replaces result as a whole.
    result.thread = record;
    return result;
}

StoreError PostPageWriter::emitWindowParts(const PostWindow& window, const ThreadRead& thread,
                                           const PartSink& part)
{
    StoreError failure = window.error().ok() ? thread.error : window.error();
    QString posts;
    // The opening posts are rendered before any part goes out, so the page can still be written
    // with its title and frame when they cannot be read; the failure is returned beside it.
    if (failure.ok() && !window.blocks(window.openingFirst(), window.openingCount(), &posts))
        failure = StoreError::of(StoreError::Kind::Io,
                                 QStringLiteral("The posts of the view could not be read."));
    // The spacers stand before and after the window, which holds no margin
    // of its own, so that their heights and the posts' add up to the page.
    const QStringList parts = {
        QStringLiteral("<html>"),
        windowHead(window),
        PageStyle::bodyOpen(mPalette),
        titleBlock(thread.value.value_or(ThreadRecord{}).title),
        QStringLiteral("<div style='height: 0px;'></div>"),
        QStringLiteral("<div id='postWindow' style='display: flow-root;' data-source='%1:%2/' "
                       "data-total='%3' data-first='%4'>")
            .arg(PostWindow::kScheme, window.token())
            .arg(window.size())
            .arg(window.openingFirst()),
        posts,
        QStringLiteral("</div>"),
        QStringLiteral("<div style='height: 0px;'></div>"),
        QStringLiteral("</body>"),
        QStringLiteral("</html>"),
    };
    // All parts are in memory by now, unlike in emitParts, which is bearable because the window
    // limits how many posts they hold.
    for (const QString& text : parts) {
        if (!part(text))
            break;
    }
    return failure;
}

PageWriteResult PostPageWriter::writePartsTo(const PageParts& parts, QIODevice& device)
{
    PageWriteResult result;
    if (!device.isOpen()) {
        result.failure = PageFailure::of(Kind::NotOpen, QStringLiteral("Bad file name or number"));
        return result;
    }
    // The byte order mark goes first, without a line end. If it fails, complete is already false,
    // so the sink refuses the first part and nothing more is written.
    bool complete = device.write("\xEF\xBB\xBF", 3) == 3;
    const StoreError failure = parts([&](const QString& text) {
        const QByteArray bytes = text.toUtf8();
        // Compared with the encoded size, not the text's length: the four characters of "回复日期"
        // take 12 bytes in UTF-8, and 14 with the line end. Once complete is false the
        // short-circuit keeps later writes from being tried.
        complete = complete && device.write(bytes) == bytes.size() && device.write("\r\n", 2) == 2;
        return complete;
    });
    result.written = complete;
    // A write error hides a library error, since the file is of no use then. With complete true,
    // failure may still be set: the page is whole but some posts could not be read.
    result.failure = complete ? PageFailure::ofLibrary(failure) : diskFull();
    return result;
}

PageWriteResult PostPageWriter::writePartsToFile(const PageParts& parts, const QString& path)
{
    PageWriteResult result;
    const QFileInfo info(path);
    // exists() follows a link and answers false for one whose target is gone, so isSymLink() is
    // asked too; otherwise such a link would stay and make the open below fail.
    if ((info.exists() || info.isSymLink()) && !QFile::remove(path)) {
        result.failure = accessDenied();
        return result;
    }
    QFile file(path);
    // A new file only: never write through a name someone else put there.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        // NewOnly also fails when something has appeared at path since the removal. The folder
        // exists in that case, so it is reported as denied access; only a missing folder gives
        // "Path not found".
        result.failure = info.absoluteDir().exists()
                             ? accessDenied()
                             : PageFailure::of(Kind::PathNotFound, QStringLiteral("Path not found"));
        return result;
    }
    result = writePartsTo(parts, file);
    file.close();
    // close() flushes what QFile still buffers, so a full disk may show only here, after every
    // write seemed to succeed. The success is then taken back.
    if (result.written && file.error() != QFileDevice::NoError) {
        result.written = false;
        result.failure = diskFull();
    }
    return result;
}

QString PostPageWriter::escapeText(const QString& text)
{
    QString result;
    result.reserve(text.size());
    // One pass over the source, so the ampersands it adds are not escaped again. Quotation marks
    // stay as they are: the result is for element content, not for attribute values.
    for (const QChar c : text) {
        if (c == QLatin1Char('&'))
            result += QLatin1String("&amp;");
        else if (c == QLatin1Char('<'))
            result += QLatin1String("&lt;");
        else if (c == QLatin1Char('>'))
            result += QLatin1String("&gt;");
        else
            result += c;
    }
    return result;
}

// Builds showstyle(s), which postBlock's links call with the post's id. For "42" it restyles the
// elements "42" and "s42", then navigates to the read-mark prefix followed by "42|" and the view's
// fields. A change to the ids in postBlock has to be made here as well.
QString PostPageWriter::readMarkScript(const PostView& view, const QString& starter)
{
    return QStringLiteral(" function showstyle(s){ document.getElementById(s).") +
           kReadHeaderStyle + QStringLiteral("; document.getElementById('s'+s).") + kReadLinkStyle +
           QStringLiteral("; window.location.href=\"") + ReadMarkLink::kPrefix +
           QStringLiteral("\"+s+\"|") + ReadMarkLink::viewFields(view, starter) +
           QStringLiteral("\"; }");
}

QString PostPageWriter::headWith(const QString& script, const QString& policy)
{
    return QStringLiteral(" <head>") + PagePolicy::meta(policy) +
           QStringLiteral("<script language='JavaScript' type='text/javascript'>") + script +
           QStringLiteral("</script>") + PageStyle::sheet() + QStringLiteral("</head>");
}

QString PostPageWriter::head(const PostView& view, const QString& starter)
{
    // The policy is made from the very string that headWith embeds, so anything added to the
    // script has to be added before this point.
    const QString script = readMarkScript(view, starter) + PageScripts::opening();
    // The policy lets this script alone run.
    return headWith(script, PagePolicy::forScript(script));
}

QString PostPageWriter::windowHead(const PostWindow& window)
{
    const QString script = readMarkScript(window.view(), window.starter()) + PageScripts::window();
    // The script may ask the program for posts, and nothing else.
    return headWith(
        script, PagePolicy::forScript(script, PostWindow::kScheme + QLatin1Char(':')));
}

QString PostPageWriter::titleBlock(const QString& title)
{
    return QStringLiteral("<div class='title'><h3>") + escapeText(title) +
           QStringLiteral("</h3></div>");
}

namespace {

// The labels a post's header dates it by, as the forum writes them; shown in
// the reader's language.
[[maybe_unused]] const char* const kDateLabels[] = {
    QT_TRANSLATE_NOOP("PostPageWriter", "回复日期"),
    QT_TRANSLATE_NOOP("PostPageWriter", "发表日期")};

QString headingMarkup(const PostHeading& heading)
{
    if (heading.author.isEmpty())
        return QStringLiteral("<span>") + PostPageWriter::escapeText(heading.text) +
               QStringLiteral("</span>");
    QString who = QStringLiteral("<span>") +
                  QCoreApplication::translate("PostPageWriter", "作者：") +
                  PostPageWriter::escapeText(heading.author) + QStringLiteral("</span>");
    // The stored label is itself the key of the run-time translation lookup, and kDateLabels lists
    // both labels so that the translation tools can collect them. Without a translation,
    // translate() returns the label unchanged.
    if (!heading.date.isEmpty())
        who += QStringLiteral("<span>") +
               PostPageWriter::escapeText(QCoreApplication::translate(
                   "PostPageWriter", heading.dateLabel.toUtf8().constData())) +
               QCoreApplication::translate("PostPageWriter", "：") +
               PostPageWriter::escapeText(heading.date) + QStringLiteral("</span>");
    return who;
}

} // namespace

// Nests the link box, author and floor in a header row, with the body in a second div after it.
// The content comes in as stored and passes through PostBody::safe here, while the heading's texts
// are escaped in headingMarkup, so callers hand over both unprepared.
QString PostPageWriter::postBlock(qint64 id, const PostHeading& heading, const QString& content,
                                  bool read)
{
    const QString number = QString::number(id);
    QString block;
    // Only a guess at the room for the markup around the content; a longer block still grows.
    block.reserve(content.size() + 400);
    block += QStringLiteral("<div class='post'><div id='") + number;
    block += read ? QStringLiteral("'>") : QStringLiteral("' class='unread'>");
    block += QStringLiteral("<div id='s") + number;
    // A read post keeps its link box, merely hidden, so both ids exist for each post whatever its
    // state.
    block += read ? QStringLiteral("' style='display:none'>") : QStringLiteral("'>");
    block += QStringLiteral("<a href=\"javascript:showstyle('") + number +
             QStringLiteral("');\" >") + QCoreApplication::translate("PostPageWriter", "已读") +
             QStringLiteral("</a></div>");
    block += QStringLiteral("<div class='who'>") + headingMarkup(heading) + QStringLiteral("</div>");
    block += QStringLiteral("<div class='floor'>") + QString::number(heading.floor) +
             QStringLiteral("</div>");
    block += QStringLiteral("</div><div>") + PostBody::safe(content) + QStringLiteral("</div>");
    block += QStringLiteral("</div>");
    return block;
}
