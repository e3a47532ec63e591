/*
 * Builds the book while posts arrive: addPost() turns each post into XHTML in the open chapter,
 * and endChapter() hands that chapter to the archive when the page changes or the chapter is full.
 * Converting a body calls back into pictureMarkup(), so a picture reaches the archive before the
 * chapter that shows it. finish() closes the last chapter, writes the documents that list chapters
 * and pictures, and commits. The first failure stays in mError and stops the later steps.
 */
#include "export/EpubWriter.h"

#include "export/ExportText.h"
#include "export/XhtmlBody.h"
#include "export/WriteFailure.h"
#include "html/XmlText.h"
#include "net/PictureType.h"
#include "reader/PostBody.h"

#include <QCoreApplication>

namespace {

// The numbers are positions within the view, not floors: 101 and 101 give 第101帖, 101 and 150 give
// 第101–150帖.
QString chapterLabel(int first, int last)
{
    return first == last
               ? QCoreApplication::translate("EpubWriter", "第%1帖").arg(first)
               : QCoreApplication::translate("EpubWriter", "第%1–%2帖").arg(first).arg(last);
}

} // namespace

EpubWriter::EpubWriter(const QString& path, const ExportPlan& plan, PictureSource pictures)
    : mPath(path), mBook(EpubBook::of(plan.thread)), mByPage(plan.pagesKnown),
      mArchive(std::make_unique<ZipWriter>(path)), mPictures(std::move(pictures))
{
    // Readers know the format by the first entry, stored as it is.
    packed(
        mArchive->addBytes(QStringLiteral("mimetype"), EpubDocuments::mimetype(),
                           ZipWriter::Compression::Stored) &&
        mArchive->addBytes(QStringLiteral("META-INF/container.xml"), EpubDocuments::container()));
}

// Callers join additions with &&, so the first one that fails is the last one tried and the
// archive's error still belongs to it. An error set earlier is not overwritten.
bool EpubWriter::packed(bool ok)
{
    if (!ok && !failed())
        mError = WriteFailure::message(mPath, mArchive->error());
    return ok;
}

bool EpubWriter::addPost(int position, const StoredPost& post)
{
    if (failed())
        return false;
    // With a chapter begun at 1, position 101 gives 100 and opens the next one. When pages are not
    // known, this count alone cuts the view.
    const bool full = position - mChapterFirst >= kChapterPosts;
    if (mChapterFirst == 0 || full || (mByPage && post.pageId != mChapterPage)) {
        if (!endChapter())
            return false;
        mChapterFirst = position;
        mChapterPage = post.pageId;
    }
    mChapterLast = position;
    mChapterPosts += EpubDocuments::post(post.threadFloor(), ExportText::headerLine(post),
                                         XhtmlBody::fromSafeHtml(PostBody::safe(post.bodyHtml),
                                                                 [this](const EpubPicture& picture) {
                                                                     return pictureMarkup(picture);
                                                                 }));
    // Adding a picture can fail during the conversion above, which returns only text, so mError is
    // the one sign of it.
    return !failed();
}

QString EpubWriter::pictureMarkup(const EpubPicture& picture)
{
    const QString file = picture.address.isEmpty() ? QString() : imageFile(picture.address);
    if (file.isEmpty())
        return EpubPicture::placeholder(picture);
    return QStringLiteral("<img src=\"") + XmlText::escapedAttribute(file) +
           QStringLiteral("\" alt=\"") + XmlText::escapedAttribute(picture.alt.simplified()) +
           QStringLiteral("\"/>");
}

QString EpubWriter::imageFile(const QString& address)
{
    if (const auto known = mImageFiles.constFind(address); known != mImageFiles.constEnd())
        return *known;
    // The empty entry made here turns each early return below into a remembered miss, so an
    // address is looked up once. Nothing may insert into mImageFiles while this reference is in
    // use, since a growing hash moves its values.
    QString& file = mImageFiles[address];
    if (!mPictures || failed())
        return file;
    const std::optional<StoredPicture> picture = mPictures(address);
    static const QHash<QString, QString> kSuffixes = {{QStringLiteral("image/png"), QStringLiteral("png")},
                                                      {QStringLiteral("image/jpeg"), QStringLiteral("jpg")},
                                                      {QStringLiteral("image/gif"), QStringLiteral("gif")}};
    // A picture no reader could decode (an earlier version kept such) stands
    // as its text.
    if (!picture || picture->bytes.isEmpty() || !kSuffixes.contains(picture->type) ||
        !PictureType::sizeProblem(picture->bytes).isEmpty())
        return file;
    // Numbered by pictures added, not addresses asked for: if the second of three addresses has no
    // usable picture, the third becomes picture-2.
    const QString name =
        QStringLiteral("images/picture-%1.%2").arg(mImages.size() + 1).arg(kSuffixes.value(picture->type));
    if (!packed(mArchive->addBytes(EpubDocuments::kFolder + name, picture->bytes)))
        return file;
    mImages.append({name, picture->type});
    file = name;
    return file;
}

bool EpubWriter::endChapter()
{
    if (mChapterFirst == 0)
        return true;
    const EpubChapter chapter{
        QStringLiteral("chapter-%1.xhtml").arg(mChapters.size() + 1, 4, 10, QLatin1Char('0')),
        chapterLabel(mChapterFirst, mChapterLast)};
    // Must run before the append below: the flag is true only while no chapter is listed, that is,
    // for the first one.
    const QByteArray text = (EpubDocuments::chapterStart(mBook, chapter, mChapters.isEmpty()) +
                             mChapterPosts + EpubDocuments::chapterEnd())
                                .toUtf8();
    mChapterPosts.clear();
    mChapterFirst = 0;
    mChapters.append(chapter);
    return packed(mArchive->addBytes(EpubDocuments::kFolder + chapter.file, text));
}

bool EpubWriter::finish()
{
    // Closing the last chapter first completes mChapters, and with it the lists written below.
    if (failed() || !endChapter())
        return false;
    const QString folder = EpubDocuments::kFolder;
    return packed(
        mArchive->addBytes(folder + QStringLiteral("nav.xhtml"),
                           EpubDocuments::navigation(mBook, mChapters)) &&
        mArchive->addBytes(folder + QStringLiteral("toc.ncx"),
                           EpubDocuments::ncx(mBook, mChapters)) &&
        mArchive->addBytes(folder + QStringLiteral("style.css"), EpubDocuments::styleSheet()) &&
        mArchive->addBytes(folder + QStringLiteral("content.opf"),
                           EpubDocuments::package(mBook, mChapters, mImages)) &&
        mArchive->commit());
}
