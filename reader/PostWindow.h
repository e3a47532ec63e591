#pragma once

#include "store/Library.h"
#include "store/PostView.h"
#include "store/StoreError.h"

#include <QList>
#include <QPointer>
#include <QString>

// A long view shown a window of posts at a time: the page holds the posts
// around the reader's place, and its script asks for the neighbouring posts
// as the reader nears an edge. The window knows the view's posts as they were
// when it was opened and builds their blocks exactly as the whole page does.
class PostWindow
{
public:
    // Views of up to this many posts are written whole.
    static constexpr int kWholePageLimit = 300;
    // The posts a page opens with, and the most one request may ask for.
    static constexpr int kOpeningPosts = 100;
    static constexpr int kMostPerRequest = 200;
    // The scheme of the requests for posts: "velmora-posts:TOKEN/FIRST/COUNT".
    static inline const QString kScheme = QStringLiteral("velmora-posts");

    // Reads the view's outline; error() tells when it could not be read.
    PostWindow(Library& library, const PostView& view, const QString& starter);

    const PostView& view() const { return mView; }
    const QString& starter() const { return mStarter; }
    const StoreError& error() const { return mError; }
    int size() const { return int(mPosts.size()); }
    bool isLong() const { return size() > kWholePageLimit; }
    // The post the reader resumes at (0-based): the first unread one, or
    // the last when every post is read.
    int startPosition() const { return mStart; }
    // Where the opening page's posts begin, and how many it holds.
    int openingFirst() const;
    int openingCount() const;
    // Names this window in the requests for its posts; unguessable, so that
    // only the page that carries it can ask.
    const QString& token() const { return mToken; }

    // The blocks of the posts from position first, count of them, as the
    // page holds them (the unread anchor before the post the reader resumes
    // at). False, with nothing built, for a range outside the view, a count
    // above kMostPerRequest or a library that is gone or fails.
    bool blocks(int first, int count, QString* html) const;

private:
    QPointer<Library> mLibrary;
    PostView mView;
    QString mStarter;
    QList<PostMark> mPosts;
    int mStart = 0;
    QString mToken;
    StoreError mError;
};
