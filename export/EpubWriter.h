#pragma once

#include "export/EpubDocuments.h"
#include "export/ExportWriter.h"
#include "export/ZipWriter.h"

#include <QList>
#include <QTemporaryDir>

#include <memory>

// A view as an EPUB 3 book, with a table of contents for older readers too.
// One chapter a forum page; a page of more than kChapterPosts posts, or a
// view with posts whose page is not known, is cut into chapters of
// kChapterPosts. Only the open chapter is held in memory: each finished one
// goes to a private folder beside the book, and all are packed at finish().
class EpubWriter : public ExportWriter
{
public:
    static constexpr int kChapterPosts = 100;

    EpubWriter(const QString& path, const ExportPlan& plan);
    ~EpubWriter() override;

    bool addPost(int position, const StoredPost& post) override;
    bool finish() override;

private:
    bool endChapter();
    bool packed(bool ok);

    QString mPath;
    EpubBook mBook;
    bool mByPage = true;
    QTemporaryDir mChapterFolder;
    QList<EpubChapter> mChapters;
    // The open chapter: its posts, its page, the positions of its first and
    // last posts (0 when none is open).
    QString mChapterPosts;
    QString mChapterPage;
    int mChapterFirst = 0;
    int mChapterLast = 0;
    std::unique_ptr<ZipWriter> mArchive;
};
