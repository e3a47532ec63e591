/*
 * Turns the first loaded page of a run into the state the remaining pages need: the page list, the
 * thread's row in tblTopics and the index to start from. A run started on another page is first
 * sent to page one and comes back here on its completion. The title then decides between inserting
 * a new row and resuming a stored thread, and both ways publish the topic ID, title and author to
 * the run and the shell. The work is cut into small steps because a fault answered with Continue
 * loses only its own step; local flags such as selected and adding stop later steps from building
 * on one that failed.
 */
#include "download/FirstPageReader.h"

#include "app/ReaderActions.h"
#include "app/Shell.h"
#include "download/DownloadRun.h"
#include "download/HtmlDocument.h"
#include "download/ThreadPageParser.h"
#include "store/Schema.h"
#include "store/StepRunner.h"

#include <optional>

namespace {

// A thread row as read from tblTopics.
struct TopicRow
{
    qint32 id = 0;
    // Kept as variants so that a database null stays distinct from text until requireText looks at
    // it.
    QVariant title;
    QVariant author;
};

// A missing row raises a fault that the run continues after, so each field copied from the row
// fails by itself and mDownloadTopicID keeps the 0 set by Start.
TopicRow requireRow(const std::optional<TopicRow>& row)
{
    if (!row)
        throw Fault(FaultCode::NoCurrentRow, QStringLiteral("No current record."));
    return *row;
}

// The fault raised for a null ends the run without a message.
QString requireText(const QVariant& value)
{
    if (value.isNull())
        throw Fault(FaultCode::InvalidUseOfNull, QStringLiteral("Invalid use of Null"));
    return value.toString();
}


// The library keeps at most this many characters of a title.
constexpr int kTitleLength = 255;

HtmlElement firstByTag(const HtmlDocument& document, const QString& tag)
{
    const HtmlCollection found = document.getElementsByTagName(tag);
    return found.length() > 0 ? found.item(0) : HtmlElement();
}

} // namespace

void FirstPageReader::read(StepRunner& steps)
{
    DownloadRun& run = mRun;
    Shell& shell = run.shell();
    // Cleared before anything can fail, so that the next completion is not read as a first page
    // unless the redirection below asks for it.
    steps.step([&] { run.mFirstPagePending = false; });
    // If this raises ObjectNotSet, the failure table fills mPageIds with the file name of the
    // current address.
    steps.step([&] {
        const HtmlElement list = mDocument.getElementById(QStringLiteral("idArticleslist"));
        run.mPageIds = ThreadPageParser::splitPageIds(list.value());
    });
    // Both sides are read, as the program always did: an empty list fails on
    // its missing first element and goes on into the guarded steps.
    if (steps.test([&] {
            // With five entries and a run started on the third page, the first address differs and
            // the list is longer than one, so page one is loaded instead. A one-entry list never
            // redirects.
            const bool differs = run.PageAddress(run.pageId(0)) != mUrl;
            return run.mPageIds.size() > 1 && differs;
        })) {
        steps.step([&] { run.mFirstPagePending = true; });
        steps.step([&] { run.requestPage(run.PageAddress(run.pageId(0))); });
        // Without this the completion handler would go on to its own address check and request
        // page one a second time, which requestPage refuses as an endless reload.
        steps.end();
        return;
    }

    // The library is asked for at every use: one that went away during the
    // run fails the step that needs it instead of being used.
    auto library = [&shell]() -> Database& { return shell.store().library(); };
    QString title;
    bool titleCut = false;
    std::optional<TopicRow> topic;
    // Tells a lookup that found no thread from one that never ran; topic is empty in both cases,
    // but only the first may lead to an insert.
    bool selected = false;
    steps.step([&] {
        title = ThreadPageParser::titleOf(firstByTag(mDocument, QStringLiteral("h1")).innerText());
        // A longer title is kept by its start, under which later updates
        // find the thread again.
        const QString cut = Schema::fitField(title, kTitleLength);
        titleCut = cut.size() < title.size();
        title = cut;
        // Only the first row is read, so among threads sharing a title the one with the lowest ID
        // is updated.
        Query rows = library().query(
            QStringLiteral("SELECT ID, FTitle, FAuthor FROM tblTopics WHERE FTitle = ? ORDER BY ID"),
            {title});
        selected = true;
        if (!rows.eof())
            topic = TopicRow{qint32(rows.integer(0)), rows.value(1), rows.value(2)};
    });
    const bool isNew = steps.test([&] {
        if (!selected)
            throw Fault(FaultCode::ObjectNotSet,
                        QStringLiteral("Object variable or With block variable not set"));
        return !topic.has_value();
    });
    if (isNew) {
        // The new row, as it is filled before it is saved.
        bool adding = false;
        QVariant newTitle, newAuthor, newUrl;
        auto requireAdding = [&] {
            if (!adding)
                throw Fault(FaultCode::ObjectNotSet,
                            QStringLiteral("Object variable or With block variable not set"));
        };
        steps.step([&] {
            if (!selected)
                throw Fault(FaultCode::ObjectNotSet,
                            QStringLiteral("Object variable or With block variable not set"));
            adding = true;
        });
        steps.step([&] { requireAdding(); newTitle = Schema::textField(title, kTitleLength); });
        // A page without a recognisable starter ends the run here, before the INSERT, so no row is
        // left behind for it.
        steps.step([&] {
            requireAdding();
            const QString line = mDocument.getElementById(QStringLiteral("firstAuthor")).innerText();
            const std::optional<QString> starter = ThreadPageParser::starterOf(line);
            // Text decoded in the wrong charset loses the marks the starter's
            // name sits between.
            if (!starter)
                throw Fault(DownloadRun::kUnreadablePage,
                            QStringLiteral("网页 %1 中找不到楼主的名字（楼主一行是“%2”），"
                                           "网页的编码可能与它声明的不符。没有保存任何内容。")
                                .arg(mUrl, Schema::fitField(line.simplified(), 80)));
            newAuthor = Schema::textField(*starter, 255);
        });
        steps.step([&] { requireAdding(); newUrl = Schema::textField(mUrl, 255); });
        steps.step([&] {
            requireAdding();
            library().execute(QStringLiteral("INSERT INTO tblTopics (FTitle, FAuthor, Furl) VALUES (?, ?, ?)"),
                        {newTitle, newAuthor, newUrl});
            // Reached only when the INSERT raised no fault, so the warning about a cut title
            // speaks of a title that was really stored.
            adding = false;
            if (titleCut)
                run.warning(QStringLiteral("帖子标题长于 %1 个字符，已截短为前 %1 个字符保存：%2")
                                .arg(kTitleLength)
                                .arg(title));
        });
        // The row is read back by its new ID, so the steps below work from what the library holds,
        // not from the values handed to it.
        steps.step([&] {
            Query rows = library().query(
                QStringLiteral("SELECT ID, FTitle, FAuthor FROM tblTopics WHERE ID = %1")
                    .arg(library().lastInsertId()));
            if (!rows.eof())
                topic = TopicRow{qint32(rows.integer(0)), rows.value(1), rows.value(2)};
        });
        steps.step([&] { run.mDownloadTopicID = requireRow(topic).id; });
        steps.step([&] { shell.mDownloadTitle = requireRow(topic).title.toString(); });
        steps.step([&] { run.mDownloadAuthor = requireRow(topic).author.toString(); });
        // The tree is refilled before the author's node is looked up, since a new thread can bring
        // an author the tree does not show yet; TreeClick then acts on the selected node.
        steps.step([&] { shell.store().FillAuthorTree(shell.tree()); });
        steps.step([&] {
            const QString author = requireText(requireRow(topic).author);
            shell.tree().select(shell.store().AuthorNodeIndex(author));
        });
        steps.step([&] { shell.reader().TreeClick(); });
    } else {
        steps.step([&] { run.mDownloadTopicID = requireRow(topic).id; });
        steps.step([&] { shell.mDownloadTitle = requireRow(topic).title.toString(); });
        steps.step([&] { run.mDownloadAuthor = requireRow(topic).author.toString(); });
        // Only the thread's last stored post matters: the page it came from.
        std::optional<QVariant> lastPage;
        bool postsSelected = false;
        steps.step([&] {
            Query posts = shell.store().library().query(
                QStringLiteral("SELECT tblArticles.ID, tblArticles.FPosturl FROM tblArticles "
                               "INNER JOIN tblTopics ON tblArticles.TopicID = tblTopics.ID "
                               "WHERE tblTopics.FTitle = ? ORDER BY tblArticles.ID DESC LIMIT 1"),
                {shell.mDownloadTitle});
            postsSelected = true;
            if (!posts.eof())
                lastPage = posts.value(1);
        });
        const bool hasPosts = steps.test([&] {
            if (!postsSelected)
                throw Fault(FaultCode::ObjectNotSet,
                            QStringLiteral("Object variable or With block variable not set"));
            return lastPage.has_value();
        });
        // Without posts mPageIndex keeps the 0 set by Start, and the thread is read from its first
        // page.
        if (hasPosts) {
            steps.step([&] {
                if (!lastPage)
                    throw Fault(FaultCode::NoCurrentRow, QStringLiteral("No current record."));
            });
            // The run resumes on the page of the last stored post, not the one after it, so
            // replies added there since are read too. If the stored id matches the third entry,
            // the index becomes 2 and the completion handler requests that page. Ids are cut to
            // the column size before comparing, so a long one still matches its stored form.
            steps.step([&] {
                const QString stored = requireText(lastPage.value_or(QVariant()));
                int index = 0;
                for (; index < run.mPageIds.size(); ++index) {
                    if (stored == Schema::fitField(run.mPageIds.at(index), Schema::kPageIdSize))
                        break;
                }
                run.mPageIndex = index;
            });
        }
    }
}
