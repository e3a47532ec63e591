#pragma once

#include "reader/PageColours.h"
#include "reader/PageFailure.h"
#include "reader/PostHeading.h"
#include "store/Library.h"
#include "store/PostView.h"
#include "store/StoreError.h"

#include <QString>

#include <functional>
#include <memory>

class PostWindow;
class QIODevice;

// What became of a page written to a file or a device.
struct PageWriteResult
{
    // The whole page reached the file; the viewer may load it. A page whose
    // posts could not all be read is still written, with failure set.
    bool written = false;
    PageFailure failure;
    // The thread the page shows, as the library holds it; empty when it
    // holds none or could not be read.
    ThreadRecord thread;
    // The posts the viewer's page of a long view stands for, which its
    // script asks for; none when the page holds every post of its view.
    std::shared_ptr<const PostWindow> window;
};

// A page built in memory.
struct BuiltPage
{
    QString html;
    PageFailure failure;
    // The thread the page shows, as in PageWriteResult.
    ThreadRecord thread;
};

// The post view page: the thread's title and one block per post of a view,
// with a script that marks posts read through a read-mark link. One page in
// two forms: a file (UTF-8 with a byte order mark, one part per line ending
// in CR LF) for every view the user picks, and a text for showing a freshly
// downloaded thread. Posts are read one at a time, so that a thread of any
// length is never held in memory for the file. Each page reads its thread
// from the library once and hands it back with the page.
class PostPageWriter
{
public:
    // The body's opening tag of a light page; PageStyle::bodyOpen gives
    // either palette's.
    static inline const QString kBodyOpen = QStringLiteral("<body oncontextmenu='return false;'>");
    // Stands before the first unread post, so the viewer can go there.
    static inline const QString kUnreadAnchor = QStringLiteral("<a name='u'></a>");
    // How a post looks once read: its header loses the unread colour and its
    // "已读" link goes. The page's own script and the redraw after a read
    // mark both do exactly these.
    static inline const QString kReadHeaderStyle = QStringLiteral("classList.remove('unread')");
    static inline const QString kReadLinkStyle = QStringLiteral("style.display='none'");

    // palette is the one the page is drawn in; the page can be switched to
    // the other once shown (PageStyle).
    explicit PostPageWriter(Library& library, PagePalette palette = PagePalette::Light);

    // Writes the file form to a new file at path; whatever was at path goes
    // first, and the page never writes through a name someone else put there.
    PageWriteResult writeFile(const PostView& view, const QString& path);
    // The page the viewer loads, written as writeFile does. A long view is
    // shown a window of posts at a time, since a page of every post would
    // keep the viewer busy for seconds: the page holds the window's opening
    // posts between spacers that stand for the rest, which its script asks
    // for as the reader scrolls.
    PageWriteResult writeViewerFile(const PostView& view, const QString& path);
    // The file form to a device that is already open (the companion's output).
    PageWriteResult writeTo(const PostView& view, QIODevice& device);
    // The text form.
    BuiltPage build(const PostView& view);

    // The page's parts.
    // starter is the thread's starter, whom the read-mark links name.
    static QString head(const PostView& view, const QString& starter);
    // The head of a long view's page, whose script may ask for posts.
    static QString windowHead(const PostWindow& window);
    static QString titleBlock(const QString& title);
    // One post: its header row (author, date and floor) and its body.
    static QString postBlock(qint64 id, const PostHeading& heading, const QString& content,
                             bool read);
    // "&", "<" and ">" of a plain text written as character references.
    static QString escapeText(const QString& text);

private:
    using PartSink = std::function<bool(const QString&)>;
    using PageParts = std::function<StoreError(const PartSink&)>;
    using ThreadRead = StoreResult<std::optional<ThreadRecord>>;

    PageWriteResult writePartsToFile(const PageParts& parts, const QString& path);
    PageWriteResult writePartsTo(const PageParts& parts, QIODevice& device);
    StoreError emitWindowParts(const PostWindow& window, const ThreadRead& thread,
                               const PartSink& part);
    // The read-mark function of a view's page.
    static QString readMarkScript(const PostView& view, const QString& starter);
    static QString headWith(const QString& script, const QString& policy);

    // Hands the page's parts to part in order; stops when part returns
    // false. Returns what kept the thread or its posts from being read.
    StoreError emitParts(const PostView& view, const ThreadRead& thread, const PartSink& part);

    Library& mLibrary;
    PagePalette mPalette;
};
