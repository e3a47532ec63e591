#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

struct ThreadRecord;

// The book's own part of an exported EPUB: what it is, its chapters, and the
// documents that tie them together. Every text is escaped here; the post
// bodies come already written as XHTML.
struct EpubBook
{
    QString title;
    QString creator;    // empty when the thread has no starter
    QString identifier; // "urn:uuid:…"
    QString modified;   // "CCYY-MM-DDThh:mm:ssZ"

    // The book of a thread: the same thread address always gives the same
    // identifier, so readers know a new export for the book they hold.
    static EpubBook of(const ThreadRecord& thread);
};

// A picture a book carries: kept in the library and of a type every reader
// shows.
struct EpubImage
{
    QString file;      // beside the package document
    QString mediaType; // "image/png", "image/jpeg" or "image/gif"
};

struct EpubChapter
{
    QString file;  // beside the package document
    QString label; // in the table of contents
};

namespace EpubDocuments {

// Where the book's documents lie in the archive.
inline const QString kFolder = QStringLiteral("OEBPS/");

QByteArray mimetype();
QByteArray container();
QByteArray package(const EpubBook& book, const QList<EpubChapter>& chapters,
                   const QList<EpubImage>& images = {});
// The table of contents for EPUB 3 readers (nav.xhtml) and for older ones
// (toc.ncx).
QByteArray navigation(const EpubBook& book, const QList<EpubChapter>& chapters);
QByteArray ncx(const EpubBook& book, const QList<EpubChapter>& chapters);
QByteArray styleSheet();

// A chapter document is its start, its posts and its end; the first chapter
// opens with the book's title.
QString chapterStart(const EpubBook& book, const EpubChapter& chapter, bool first);
QString chapterEnd();
// One post: its author and date, its floor in the thread, and its body.
QString post(int floor, const QString& header, const QString& bodyXhtml);

} // namespace EpubDocuments
