#pragma once

#include <QString>

class HtmlDocument;
class Shell;

// Stores the posts of a loaded thread page. A post is a header table (a
// TABLE whose text holds "作者") followed by a body (a DIV of class "post").
// The k-th post on the page rewrites the k-th post stored earlier from the
// same page of the same thread; posts beyond those are added. A header text
// already in the library is skipped without a word: that is what keeps a
// post from being stored twice.
class PostExtractor
{
public:
    static inline const QString kAuthorMark = QStringLiteral("作者");

    PostExtractor(Shell& shell, const HtmlDocument& document) : mShell(shell), mDocument(document) {}

    // Writes the page's posts in one transaction, so that an interrupted
    // run loses at most the page it was on, which the next update rewrites.
    // Fails with ReadOnly before anything else when the library is
    // read-only; other failures of single posts are reported ("sd-…") and
    // the walk goes on.
    void SavePagePosts(qint32 topicID, const QString& pageId);

private:
    Shell& mShell;
    const HtmlDocument& mDocument;
};
