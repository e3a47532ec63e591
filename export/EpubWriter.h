#pragma once

#include "export/EpubDocuments.h"
#include "export/EpubPicture.h"
#include "export/ExportWriter.h"
#include "export/ZipWriter.h"

#include "store/PictureStore.h"

#include <QHash>
#include <QList>

#include <functional>
#include <memory>
#include <optional>

// A view as an EPUB 3 book, with a table of contents for older readers too.
// One chapter a forum page; a page of more than kChapterPosts posts, or a
// view with posts whose page is not known, is cut into chapters of
// kChapterPosts. Only the open chapter is held in memory: each finished one
// goes to the archive, which keeps it on disk until finish() packs them all.
//
// Pictures the library keeps go into the book (PNG, JPEG and GIF, the types
// every reader shows, each once); any other stands as a short text.
class EpubWriter : public ExportWriter
{
public:
    static constexpr int kChapterPosts = 100;
    // The kept picture at a real address; none when the library has none.
    using PictureSource = std::function<std::optional<StoredPicture>(const QString& address)>;

    EpubWriter(const QString& path, const ExportPlan& plan, PictureSource pictures = {});

    bool addPost(int position, const StoredPost& post) override;
    bool finish() override;

private:
    bool endChapter();
    bool packed(bool ok);
    // What stands in a chapter for a picture of a post.
    QString pictureMarkup(const EpubPicture& picture);
    // The book's file of the picture at a real address, added to the book
    // the first time; empty when the library keeps none a reader shows.
    QString imageFile(const QString& address);

    QString mPath;
    EpubBook mBook;
    bool mByPage = true;
    QList<EpubChapter> mChapters;
    // The open chapter: its posts, its page, the positions of its first and
    // last posts (0 when none is open).
    QString mChapterPosts;
    QString mChapterPage;
    int mChapterFirst = 0;
    int mChapterLast = 0;
    std::unique_ptr<ZipWriter> mArchive;
    PictureSource mPictures;
    QList<EpubImage> mImages;
    QHash<QString, QString> mImageFiles; // by real address; "" for none
};
