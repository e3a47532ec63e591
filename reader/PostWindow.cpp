#include "reader/PostWindow.h"

#include "reader/PostPageWriter.h"

#include <QRandomGenerator>

#include <algorithm>

namespace {

QString randomToken()
{
    QString token;
    for (int i = 0; i < 4; ++i)
        token +=
            QString::number(QRandomGenerator::system()->generate(), 16).rightJustified(8, u'0');
    return token;
}

// Of the opening posts, this many stand before the one the reader resumes
// at, so that the page can be scrolled back a little at once.
constexpr int kOpeningBefore = 20;

} // namespace

PostWindow::PostWindow(Library& library, const PostView& view, const QString& starter)
    : mLibrary(&library), mView(view), mStarter(starter), mToken(randomToken())
{
    const StoreResult<QList<PostMark>> marks = library.postMarksOf(view);
    mError = marks.error;
    mPosts = marks.value;
    const auto unread =
        std::find_if(mPosts.cbegin(), mPosts.cend(), [](const PostMark& m) { return !m.read; });
    mStart = unread != mPosts.cend() ? int(unread - mPosts.cbegin()) : std::max(0, size() - 1);
}

int PostWindow::openingFirst() const
{
    return std::clamp(mStart - kOpeningBefore, 0, std::max(0, size() - kOpeningPosts));
}

int PostWindow::openingCount() const
{
    return std::min(kOpeningPosts, size() - openingFirst());
}

bool PostWindow::blocks(int first, int count, QString* html) const
{
    if (!mLibrary || first < 0 || count < 1 || count > kMostPerRequest || first >= size())
        return false;
    const int end = std::min(size(), first + count);
    PostCursor posts = mLibrary->postsBetween(mView, mPosts.at(first).id, mPosts.at(end - 1).id);
    QString built;
    int position = first;
    for (; position < end && posts.next(); ++position) {
        const StoredPost& post = posts.post();
        // A post deleted or added since the window opened would shift the
        // positions the page asks by: nothing is better than posts out of
        // place.
        if (post.id != mPosts.at(position).id)
            return false;
        if (position == mStart && !mPosts.at(position).read)
            built += PostPageWriter::kUnreadAnchor;
        built += PostPageWriter::postBlock(post.id, PostHeading::of(post), post.bodyHtml,
                                           post.read);
    }
    if (!posts.error().ok() || position != end)
        return false;
    *html = built;
    return true;
}
