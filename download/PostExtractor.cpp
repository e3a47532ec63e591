/*
 * Walks the elements of a loaded page once and turns each header table and the post block after it
 * into a row of tblArticles. The ids already stored for the page are read first, and a position in
 * that list decides whether a post rewrites a row or adds one. The row under construction is
 * carried from the table to the block, because the two arrive in different turns of the loop. Each
 * small action runs as its own step, so a fault is handled there and the walk continues inside one
 * transaction.
 */
#include "download/PostExtractor.h"

#include "app/Prompts.h"
#include "app/Shell.h"
#include "app/StatusLine.h"
#include "download/HtmlDocument.h"
#include "store/Schema.h"
#include "store/StepRunner.h"

#include <optional>

namespace {

// A row being filled, as between AddNew/Edit and Update.
struct PendingRow
{
    std::optional<qint64> id; // the stored row being rewritten; none for a new row
    // A field whose step failed stays a null QVariant: an update then keeps the stored value,
    // while an insert binds the null.
    QVariant topicId;
    QVariant pageId;
    QVariant title;
    QVariant content;
};

// Raised when a field is set or a row saved with no row pending, as when a post block has no
// header table before it.
Fault noEditInProgress()
{
    return Fault(FaultCode::UpdateWithoutEdit,
                 QStringLiteral("Update or CancelUpdate without AddNew or Edit."));
}


} // namespace

void PostExtractor::SavePagePosts(qint32 topicID, const QString& pageId)
{
    Database& db = mShell.store().library();
    // A read-only library would refuse every post with a message of its own;
    // the caller reports it once instead.
    if (db.isReadOnly())
        throw Fault(FaultCode::ReadOnly,
                    QStringLiteral("Cannot update. Database or object is read-only."));
    Transaction transaction(db);

    // Returning Continue lets the steps after a failed one still run, so they cannot assume that
    // it succeeded and check the pending row themselves.
    StepRunner steps([this](const Fault& fault) {
        if (fault.code() != FaultCode::DuplicateKey)
            mShell.prompts().message(QStringLiteral("sd-%1-%2").arg(fault.code()).arg(fault.description()),
                                     Shell::kSystemTitle);
        return StepRunner::Outcome::Continue;
    });

    // The library keeps a page's id in 50 characters; a longer one is kept
    // cut, and found again the same way.
    const QString storedPageId = Schema::fitField(pageId, Schema::kPageIdSize);
    // The posts stored before from this page, in the order they were stored.
    QList<qint64> stored;
    // The ids are collected before the walk, so rows inserted during it never join the list.
    steps.step([&] {
        Query rows = db.query(QStringLiteral("SELECT ID, FPostTitle, FPostContent, TopicID, FPosturl "
                                             "FROM tblArticles WHERE TopicID = ? AND FPosturl = ? "
                                             "ORDER BY ID"),
                              {topicID, storedPageId});
        for (; !rows.eof(); rows.next())
            stored.append(rows.integer(0));
    });
    // Index of the stored row that the next post rewrites. With ids 11 and 12 stored and three
    // posts on the page, the posts update 11, update 12 and insert a new row.
    qsizetype position = 0;
    auto atEnd = [&] { return position >= stored.size(); };
    std::optional<PendingRow> pending;

    steps.step([&] { mShell.status().setProgressVisible(false); });

    std::optional<HtmlElement> lastTable;
    std::optional<HtmlElement> lastBlock;
    for (const HtmlElement& element : mDocument.all()) {
        const QString tag = element.tagName();
        if (tag == QLatin1String("TABLE")) {
            QString text;
            if (steps.test([&] {
                    text = element.innerText();
                    return text.contains(kAuthorMark);
                })) {
                // A second matching table before any post block replaces the pending row. The
                // position moves only at a post block, so the same stored row is still the target.
                if (steps.test(atEnd))
                    steps.step([&] { pending = PendingRow{}; });
                else
                    steps.step([&] { pending = PendingRow{stored.at(position)}; });
                steps.step([&] {
                    if (!pending)
                        throw noEditInProgress();
                    pending->topicId = topicID;
                });
                steps.step([&] {
                    if (!pending)
                        throw noEditInProgress();
                    pending->pageId = storedPageId;
                });
                steps.step([&] {
                    if (!pending)
                        throw noEditInProgress();
                    pending->title = Schema::textField(text, 255);
                });
            }
            lastTable = element;
        } else if (tag == QLatin1String("DIV")) {
            // The class must be exactly "post"; a block with further class names is not taken as a
            // body.
            if (steps.test([&] { return element.className() == QLatin1String("post"); })) {
                steps.step([&] {
                    if (!pending)
                        throw noEditInProgress();
                    pending->content = element.innerHTML();
                });
                steps.step([&] {
                    if (!pending)
                        throw noEditInProgress();
                    if (pending->id) {
                        // Fields not assigned keep their stored values.
                        db.execute(QStringLiteral("UPDATE tblArticles SET "
                                                  "TopicID = coalesce(?, TopicID), "
                                                  "FPosturl = coalesce(?, FPosturl), "
                                                  "FPostTitle = coalesce(?, FPostTitle), "
                                                  "FPostContent = coalesce(?, FPostContent) "
                                                  "WHERE ID = ?"),
                                   {pending->topicId, pending->pageId, pending->title,
                                    pending->content, *pending->id});
                    } else {
                        db.execute(QStringLiteral("INSERT INTO tblArticles (TopicID, FPosturl, "
                                                  "FPostTitle, FPostContent) VALUES (?, ?, ?, ?)"),
                                   {pending->topicId, pending->pageId, pending->title,
                                    pending->content});
                    }
                    // Reached only when the statement did not throw. A new row that failed
                    // therefore stays pending until the next header table replaces it.
                    pending.reset();
                });
                steps.step([&] {
                    // The position moves on even after a refused update, so the second post still
                    // meets the second stored row.
                    if (!atEnd()) {
                        // Moving away drops a row that could not be saved.
                        ++position;
                        pending.reset();
                    }
                });
            }
            lastBlock = element;
        }
    }
    // Only the last texts stay visible; nothing runs in between to show the
    // others.
    steps.step([&] {
        if (lastTable)
            mShell.status().setPanelText(1, lastTable->innerText());
    });
    steps.step([&] {
        if (lastBlock)
            mShell.status().setPanelText(2, lastBlock->innerHTML());
    });
    // Faults already handled by the steps do not prevent the commit: the posts that were written
    // are kept.
    transaction.commit();
}
