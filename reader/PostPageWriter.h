#pragma once

#include "store/PostView.h"
#include "store/StoreError.h"

#include <QString>

#include <functional>

class Library;
class PostWindow;
class QIODevice;

// What became of a page written to a file.
struct WriteResult
{
    // The whole page reached the file; the viewer may load it. A page whose
    // posts could not all be read is still written, with error set.
    bool written = false;
    // The report for the user ("savefile-…"); empty when nothing failed.
    QString error;
};

// The post view page: the thread's title and one block per post of a view,
// with a script that marks posts read through a read-mark link. One page in
// two forms: a file (UTF-8 with a byte order mark, one part per line ending
// in CR LF) for every view the user picks, and a text for showing a freshly
// downloaded thread. Posts are read one at a time, so that a thread of any
// length is never held in memory for the file.
class PostPageWriter
{
public:
    enum class Form {
        File, // failures read "savefile-CODE-DESCRIPTION"
        Text, // failures read "ArticlesShow-CODE-DESCRIPTION"
    };

    static inline const QString kBodyOpen = QStringLiteral("<body oncontextmenu='return false;'>");
    // Stands before the first unread post, so the viewer can go there.
    static inline const QString kUnreadAnchor = QStringLiteral("<a name='u'></a>");
    // How a post looks once read: its header turns white and its "已读" link
    // goes. The page's own script and the redraw after a read mark both set
    // exactly these.
    static inline const QString kReadHeaderStyle = QStringLiteral("style.backgroundColor='#FFF'");
    static inline const QString kReadLinkStyle = QStringLiteral("style.display='none'");
    // A post's body paints inside its own box whatever its markup says: the
    // box holds what is placed in it and clips the rest, so no post covers
    // another or the page's own links, and what is wider than the window
    // scrolls within the post. The body's box is the one after a post's
    // header row (the only elements with an id are the page's own).
    static inline const QString kPostBoxStyle =
        QStringLiteral("<style>div[id] + div + div { contain: paint; overflow-x: auto; }</style>");

    explicit PostPageWriter(Library& library);

    // Writes the file form to a new file at path; whatever was at path goes
    // first, and the page never writes through a name someone else put there.
    WriteResult writeFile(const PostView& view, const QString& path);
    // The page of a long view in file form: the window's opening posts
    // between the spacers that stand for the rest, which the page's script
    // asks for as the reader scrolls.
    WriteResult writeWindowFile(const PostWindow& window, const QString& path);
    // The file form to a device that is already open (the companion's output).
    WriteResult writeTo(const PostView& view, QIODevice& device);
    // The text form; *error, when given, receives the report ("ArticlesShow-…")
    // or is emptied.
    QString build(const PostView& view, QString* error = nullptr);

    // The report of a failure of the library, as the user has always seen it.
    static QString failureText(Form form, const StoreError& error);

    // The page's parts.
    // starter is the thread's starter, whom the read-mark links name.
    static QString head(const PostView& view, const QString& starter);
    // The head of a long view's page, whose script may ask for posts.
    static QString windowHead(const PostWindow& window);
    static QString titleBlock(const QString& title);
    // One post: header as shown, position counting from 1 within the view.
    static QString postBlock(qint64 id, const QString& header, int position,
                             const QString& content, bool read);
    // "&", "<" and ">" of a plain text written as character references.
    static QString escapeText(const QString& text);
    // The header line up to, not including, its last "回复"; the whole line
    // when it has none.
    static QString headerText(const QString& postHeader);

private:
    using PartSink = std::function<bool(const QString&)>;
    using PageParts = std::function<StoreError(const PartSink&)>;

    WriteResult writePartsToFile(const PageParts& parts, const QString& path);
    WriteResult writePartsTo(const PageParts& parts, QIODevice& device);
    StoreError emitWindowParts(const PostWindow& window, const PartSink& part);
    // The read-mark function of a view's page.
    static QString readMarkScript(const PostView& view, const QString& starter);
    static QString headWith(const QString& script, const QString& policy);

    // Hands the page's parts to part in order; stops when part returns
    // false. Returns what kept posts from being read.
    StoreError emitParts(const PostView& view, const PartSink& part);

    Library& mLibrary;
};
