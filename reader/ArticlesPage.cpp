/*
 * Turns the posts a view selects into one HTML page, either as a string (build) or written line by
 * line to a file or device (both save functions, through writePage). The work is cut into steps
 * given to a StepRunner, whose policy reports a fault and chooses between going on and ending.
 * ArticlesQuery supplies the rows, blockOf turns the current one into markup, and the script from
 * head() relies on the element ids that postBlock writes.
 */
#include "reader/ArticlesPage.h"

#include "store/DbHelper.h"
#include "store/StepRunner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <optional>

namespace ArticlesPage {

namespace {

constexpr int kPathFileAccessError = 75;

QString flagText(bool flag)
{
    return flag ? QStringLiteral("True") : QStringLiteral("False");
}

QString nullableText(const Query& rows, int column)
{
    return rows.isNull(column) ? QString() : rows.text(column);
}

QString blockOf(const Query& rows, int position)
{
    return postBlock(rows.integer(ArticlesQuery::Id),
                     headerText(nullableText(rows, ArticlesQuery::PostTitle)), position,
                     nullableText(rows, ArticlesQuery::PostContent), ArticlesQuery::isRead(rows));
}

// The returned lambda outlives this call, so it copies what it captures. A page file that cannot
// be made is reported as "savefile-75-Path/File access error". With endOnFileFailure, the two file
// codes end the run; otherwise each later line would report the same failure again.
StepRunner::Policy reportAndGoOn(const QString& prefix, const FailureReport& report,
                                 bool endOnFileFailure)
{
    return [=](const Fault& fault) {
        report(prefix + QString::number(fault.code()) + QLatin1Char('-') + fault.description());
        if (endOnFileFailure &&
            (fault.code() == FaultCode::FileNotOpen || fault.code() == FaultCode::BadFileName))
            return StepRunner::Outcome::End;
        return StepRunner::Outcome::Continue;
    };
}

// Writes lines to the page file; a write without an open file fails the way
// the program has always reported it.
class LineWriter
{
public:
    // The device is not owned and must outlive the writer. Until one is attached, line() throws
    // FileNotOpen.
    void attach(QIODevice* device) { mDevice = device; }
    void line(const QString& text)
    {
        if (!mDevice || !mDevice->isOpen())
            throw Fault(FaultCode::FileNotOpen, QStringLiteral("Bad file name or number"));
        const QByteArray bytes = text.toUtf8();
        if (mDevice->write(bytes) != bytes.size() || mDevice->write("\r\n", 2) != 2)
            throw Fault(61, QStringLiteral("Disk full"));
    }

private:
    QIODevice* mDevice = nullptr;
};

bool writePage(DbHelper& store, const ArticlesView& view, const FailureReport& report,
               const std::function<void(StepRunner&, LineWriter&)>& openFile,
               const std::function<void()>& closeFile)
{
    StepRunner run(reportAndGoOn(QStringLiteral("savefile-"), report, true));
    LineWriter out;
    std::optional<Query> rows;
    QString head;
    run.step([&] { rows.emplace(ArticlesQuery::open(store.library(), view)); });
    openFile(run, out);
    run.step([&] { head = ArticlesPage::head(view); });
    run.step([&] { out.line(QStringLiteral("<html>")); });
    run.step([&] { out.line(head); });
    run.step([&] { out.line(kBodyOpen); });
    // When the query could not run it has been reported once; the page ends
    // without title and posts.
    if (rows) {
        run.step([&] { out.line(titleBlock(ArticlesQuery::threadTitle(store.library(), view))); });
        // The loop is a single step, so a fault in it leaves out the posts that remain; the
        // closing tags are steps of their own.
        run.step([&] {
            bool anchored = false;
            for (int position = 1; !rows->eof(); rows->next(), ++position) {
                QString block = blockOf(*rows, position);
                // With posts read, read, unread, unread, the anchor goes before the third alone.
                if (!anchored && !ArticlesQuery::isRead(*rows)) {
                    block.prepend(kUnreadAnchor);
                    anchored = true;
                }
                out.line(block);
            }
        });
    }
    run.step([&] { out.line(QStringLiteral("</body>")); });
    run.step([&] { out.line(QStringLiteral("</html>")); });
    run.step(closeFile);
    rows.reset();
    return !run.ended();
}

} // namespace

// One pass over the characters, so the ampersand of an entity just written is not escaped a second
// time. Quotes stay as they are: the result fits between tags, not in an attribute value.
QString escapeText(const QString& text)
{
    QString result;
    result.reserve(text.size());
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

// Cuts at the last "回复", so earlier ones stay: "甲回复乙回复" gives "甲回复乙". A title that begins with its
// only one becomes empty.
QString headerText(const QString& postTitle)
{
    const qsizetype last = postTitle.lastIndexOf(QStringLiteral("回复"));
    return last < 0 ? postTitle : postTitle.left(last);
}

// "中" becomes %E4%B8%AD, plain ASCII, so fromLatin1 loses nothing. A "|" becomes %7C, which keeps
// a name from splitting the link's fields in head().
QString encodeLinkName(const QString& name)
{
    // encodeURIComponent leaves letters, digits and - _ . ! ~ * ' ( ) alone.
    return QString::fromLatin1(QUrl::toPercentEncoding(name, QByteArrayLiteral("!*'()")));
}

// The script turns a post's bar white, hides its link and then opens a link that carries the post
// and the view. For post 7 in topic 12, author "a|b", showAll true and withStarter false, what
// follows Showstyle is |7|12|a%7Cb|True|False/, in that order.
QString head(const ArticlesView& view)
{
    return QStringLiteral(" <head><script language='JavaScript' type='text/javascript'>"
                          " function showstyle(s){"
                          " document.getElementById(s).style.backgroundColor='#FFF';"
                          " document.getElementById('s'+s).style.display='none';"
                          " window.location.href=\"zorv://Showstyle|\"+s+\"|") +
           QString::number(view.topicId) + QLatin1Char('|') + encodeLinkName(view.author) +
           QLatin1Char('|') + flagText(view.showAll) + QLatin1Char('|') +
           flagText(view.withStarter) +
           QStringLiteral("/\";"
                          " }"
                          "</script></head>");
}

QString titleBlock(const QString& title)
{
    return QStringLiteral("<div style='color:red; text-align: center;'><h3>") + escapeText(title) +
           QStringLiteral("</h3></DIV>");
}

// Post 7 gets the id 7 for its bar and s7 for its "已读" link, the pair that showstyle('7') looks
// up. An unread post starts with a grey bar and the link shown, a read one with the link hidden.
QString postBlock(qint64 id, const QString& header, int position, const QString& content, bool read)
{
    const QString number = QString::number(id);
    QString block;
    block.reserve(content.size() + header.size() + 900);
    block += QStringLiteral("<div style='border: 1px solid #EDEDED; margin-top: 10px;'>");
    block += QStringLiteral("<div id='") + number;
    block += read ? QStringLiteral("' style='height: 40px;'>")
                  : QStringLiteral("'style='height: 40px;background-color: #ABABAB;'>");
    block += QStringLiteral("<div style='width:90%;color:green; border-color: #090; padding: 10px "
                            "0 10px;text-align: center;float: left;'>") +
             escapeText(header) + QStringLiteral("</DIV>");
    block += QStringLiteral("<div style='width:1%;float: right;padding: 10px 0 10px;color:red;'>") +
             QString::number(position) + QStringLiteral("</div>");
    block += QStringLiteral("<div id='s") + number;
    block += read ? QStringLiteral("' style='display:none;width:4%;float: left;padding: 12px 0px "
                                   "10px 0;color: #999;cursor: pointer;font-size: 12px;'><a "
                                   "href=\"javascript:showstyle('")
                  : QStringLiteral("' style='width:4%;float: left;padding: 12px 0px 10px 0;color: "
                                   "#999;cursor: pointer;font-size: 12px;'><a "
                                   "href=\"javascript:showstyle('");
    block += number + QStringLiteral("');\" >已读</a></div>");
    block += QStringLiteral("</div>");
    block += QStringLiteral("<div style='clear: both'> </div>");
    block += QStringLiteral("<div style='border-color: #090; background-color: #FBFBFB; padding: "
                            "10px 0 10px;'>") +
             content + QStringLiteral("</DIV>");
    block += QStringLiteral("</div>");
    return block;
}

// No fault ends this run, as the policy gets false. The closing tags are added outside the steps,
// so the page is closed even when the query failed, then without title and posts.
QString build(DbHelper& store, const ArticlesView& view, const FailureReport& report)
{
    StepRunner run(reportAndGoOn(QStringLiteral("ArticlesShow-"), report, false));
    std::optional<Query> rows;
    QString page;
    run.step([&] { rows.emplace(ArticlesQuery::open(store.library(), view)); });
    run.step([&] { page += QStringLiteral("<html>") + head(view) + kBodyOpen; });
    if (rows) {
        run.step([&] { page += titleBlock(ArticlesQuery::threadTitle(store.library(), view)); });
        run.step([&] {
            for (int position = 1; !rows->eof(); rows->next(), ++position)
                page += blockOf(*rows, position);
        });
    }
    page += QStringLiteral("</body></html>");
    return page;
}

bool save(DbHelper& store, const ArticlesView& view, const QString& path,
          const FailureReport& report)
{
    QFile file(path);
    auto openFile = [&](StepRunner& run, LineWriter& out) {
        run.step([&] {
            // exists() follows links and is false for one whose target is gone, hence the second
            // test. The removal must come first, because NewOnly refuses a name already in use.
            if (QFileInfo::exists(path) || QFileInfo(path).isSymLink()) {
                if (!QFile::remove(path))
                    throw Fault(kPathFileAccessError, QStringLiteral("Path/File access error"));
            }
        });
        run.step([&] {
            // A new file only: never write through a name someone else put there.
            if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
                if (!QFileInfo(path).absoluteDir().exists())
                    throw Fault(FaultCode::PathNotFound, QStringLiteral("Path not found"));
                throw Fault(kPathFileAccessError, QStringLiteral("Path/File access error"));
            }
            out.attach(&file);
            // The UTF-8 byte order mark, which has to stand ahead of the first line; line() writes
            // the same encoding.
            file.write("\xEF\xBB\xBF");
        });
    };
    auto closeFile = [&] {
        if (file.isOpen()) {
            file.close();
            // QFile buffers what is written, so a full disk may show only when close() flushes. A
            // file that never opened is passed over, its failure being reported already.
            if (file.error() != QFileDevice::NoError)
                throw Fault(61, QStringLiteral("Disk full"));
        }
    };
    return writePage(store, view, report, openFile, closeFile);
}

// The device stays the caller's: it must be open beforehand, or the first line() throws
// FileNotOpen, and it is not closed here.
bool save(DbHelper& store, const ArticlesView& view, QIODevice& device, const FailureReport& report)
{
    auto openFile = [&](StepRunner& run, LineWriter& out) {
        run.step([&] {
            out.attach(&device);
            device.write("\xEF\xBB\xBF");
        });
    };
    return writePage(store, view, report, openFile, [] {});
}

} // namespace ArticlesPage
