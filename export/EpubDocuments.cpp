/*
 * Writes the fixed documents of an EPUB as strings, from the container that names the package to
 * the wrapping of each post. EpubBook::of derives the book's title and identifier once, and the
 * functions that take the book repeat them, so the package and both tables of contents agree. The
 * same chapter list, in the same order, must go to package, navigation and ncx, since ids and play
 * order come from list positions. A chapter is chapterStart, then the posts, then chapterEnd,
 * concatenated by the caller.
 */
#include "export/EpubDocuments.h"

#include "html/XmlText.h"
#include "store/Library.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QUuid>

namespace {

// For text between tags; values inside quotes go through attr.
QString esc(const QString& text)
{
    return XmlText::escaped(text);
}

QString attr(const QString& text)
{
    return XmlText::escapedAttribute(text);
}

// An XML declaration must be the very first thing in a document, so nothing may be put before it.
// It promises UTF-8, which is why the results are encoded with toUtf8; chapter strings need the
// same from their caller.
const QString kXmlDeclaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");

// Leaves html and body open for the caller to close. The epub prefix is declared here because the
// navigation document uses epub:type.
QString xhtmlStart(const QString& title, bool withStyle)
{
    return kXmlDeclaration +
           QStringLiteral("<!DOCTYPE html>\n<html xmlns=\"http://www.w3.org/1999/xhtml\" "
                          "xmlns:epub=\"http://www.idpf.org/2007/ops\" xml:lang=\"zh\" "
                          "lang=\"zh\">\n<head>\n<title>") +
           esc(title) + QStringLiteral("</title>\n") +
           (withStyle ? QStringLiteral("<link rel=\"stylesheet\" type=\"text/css\" "
                                       "href=\"style.css\"/>\n")
                      : QString()) +
           QStringLiteral("</head>\n<body>\n");
}

// Manifest and spine both take the id from here, so an itemref finds its item. Index 0 gives "c1";
// the letter is needed because an XML id cannot start with a digit.
QString chapterId(int index)
{
    return QStringLiteral("c%1").arg(index + 1);
}

} // namespace

EpubBook EpubBook::of(const ThreadRecord& thread)
{
    // The URL namespace of name-based identifiers.
    static const QUuid urlNamespace(QStringLiteral("6ba7b811-9dad-11d1-80b4-00c04fd430c8"));
    // Without an address the title and starter stand in, parted by a line break so that "ab" with
    // "c" and "a" with "bc" stay different. Two such threads with equal title and starter share an
    // identifier. Changing the prefix would change the identifiers of these books.
    const QString name = thread.address.isEmpty() ? QStringLiteral("velmora:thread:") +
                                                        thread.title + u'\n' + thread.starter
                                                  : thread.address;
    EpubBook book;
    // A package needs a title that is not blank: a thread with id 7 and a blank one becomes "帖子
    // 7".
    book.title = thread.title.trimmed().isEmpty()
                     ? QCoreApplication::translate("EpubDocuments", "帖子 %1").arg(thread.id)
                     : thread.title;
    book.creator = thread.starter;
    // A version 5 UUID is a hash of namespace and name, with no random part, so the same name
    // gives the same identifier.
    book.identifier = QStringLiteral("urn:uuid:") +
                      QUuid::createUuidV5(urlNamespace, name).toString(QUuid::WithoutBraces);
    // The Z is a quoted literal, so the time must already be UTC.
    book.modified =
        QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"));
    return book;
}

namespace EpubDocuments {

QByteArray mimetype()
{
    // Readers compare these bytes exactly: no line break may follow.
    return QByteArrayLiteral("application/epub+zip");
}

QByteArray container()
{
    // The path counts from the archive's root, hence the folder; the package's own hrefs count
    // from the package document.
    return (kXmlDeclaration +
            QStringLiteral("<container version=\"1.0\" "
                           "xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">\n"
                           "<rootfiles><rootfile full-path=\"") +
            kFolder +
            QStringLiteral("content.opf\" media-type=\"application/oebps-package+xml\"/>"
                           "</rootfiles>\n</container>\n"))
        .toUtf8();
}

QByteArray package(const EpubBook& book, const QList<EpubChapter>& chapters,
                   const QList<EpubImage>& images)
{
    QString opf = kXmlDeclaration;
    opf += QStringLiteral("<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\" "
                          "unique-identifier=\"book-id\" xml:lang=\"zh\">\n"
                          "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n");
    opf += QStringLiteral("<dc:identifier id=\"book-id\">") + esc(book.identifier) +
           QStringLiteral("</dc:identifier>\n");
    opf += QStringLiteral("<dc:title>") + esc(book.title) + QStringLiteral("</dc:title>\n");
    // A blank creator is left out, as an empty element would not be valid.
    if (!book.creator.trimmed().isEmpty())
        opf +=
            QStringLiteral("<dc:creator>") + esc(book.creator) + QStringLiteral("</dc:creator>\n");
    opf += QStringLiteral("<dc:language>zh</dc:language>\n<meta property=\"dcterms:modified\">") +
           book.modified + QStringLiteral("</meta>\n</metadata>\n<manifest>\n");
    // The documents must be stored under exactly these names. The id "ncx" is what the spine's toc
    // attribute refers to.
    opf += QStringLiteral("<item id=\"nav\" href=\"nav.xhtml\" "
                          "media-type=\"application/xhtml+xml\" properties=\"nav\"/>\n"
                          "<item id=\"ncx\" href=\"toc.ncx\" "
                          "media-type=\"application/x-dtbncx+xml\"/>\n"
                          "<item id=\"style\" href=\"style.css\" media-type=\"text/css\"/>\n");
    for (int i = 0; i < chapters.size(); ++i)
        opf += QStringLiteral("<item id=\"") + chapterId(i) + QStringLiteral("\" href=\"") +
               attr(chapters.at(i).file) +
               QStringLiteral("\" media-type=\"application/xhtml+xml\"/>\n");
    // Pictures are listed here but not in the spine. The number is filled in before the file name
    // is joined on, so a percent sign in the name is left alone.
    for (int i = 0; i < images.size(); ++i)
        opf += QStringLiteral("<item id=\"image-%1\" href=\"").arg(i + 1) + attr(images.at(i).file) +
               QStringLiteral("\" media-type=\"") + attr(images.at(i).mediaType) + QStringLiteral("\"/>\n");
    opf += QStringLiteral("</manifest>\n<spine toc=\"ncx\">\n");
    // The spine's order is the reading order.
    for (int i = 0; i < chapters.size(); ++i)
        opf += QStringLiteral("<itemref idref=\"") + chapterId(i) + QStringLiteral("\"/>\n");
    opf += QStringLiteral("</spine>\n</package>\n");
    return opf.toUtf8();
}

QByteArray navigation(const EpubBook& book, const QList<EpubChapter>& chapters)
{
    QString nav = xhtmlStart(book.title, false);
    nav += QStringLiteral("<nav epub:type=\"toc\" id=\"toc\">\n<h1>") +
           esc(QCoreApplication::translate("EpubDocuments", "目录")) +
           QStringLiteral("</h1>\n<ol>\n");
    for (const EpubChapter& chapter : chapters)
        nav += QStringLiteral("<li><a href=\"") + attr(chapter.file) + QStringLiteral("\">") +
               esc(chapter.label) + QStringLiteral("</a></li>\n");
    nav += QStringLiteral("</ol>\n</nav>\n</body>\n</html>\n");
    return nav.toUtf8();
}

QByteArray ncx(const EpubBook& book, const QList<EpubChapter>& chapters)
{
    QString toc = kXmlDeclaration;
    // The uid must equal the package's dc:identifier. Depth is 1 because the entries below are not
    // nested.
    toc += QStringLiteral("<ncx xmlns=\"http://www.daisy.org/z3986/2005/ncx/\" version=\"2005-1\" "
                          "xml:lang=\"zh\">\n<head>\n<meta name=\"dtb:uid\" content=\"") +
           attr(book.identifier) +
           QStringLiteral("\"/>\n<meta name=\"dtb:depth\" content=\"1\"/>\n"
                          "<meta name=\"dtb:totalPageCount\" content=\"0\"/>\n"
                          "<meta name=\"dtb:maxPageNumber\" content=\"0\"/>\n</head>\n"
                          "<docTitle><text>") +
           esc(book.title) + QStringLiteral("</text></docTitle>\n");
    if (!book.creator.trimmed().isEmpty())
        toc += QStringLiteral("<docAuthor><text>") + esc(book.creator) +
               QStringLiteral("</text></docAuthor>\n");
    toc += QStringLiteral("<navMap>\n");
    // One arg call fills both places: the first chapter gets id "n1" and playOrder "1".
    for (int i = 0; i < chapters.size(); ++i)
        toc += QStringLiteral("<navPoint id=\"n%1\" playOrder=\"%1\"><navLabel><text>").arg(i + 1) +
               esc(chapters.at(i).label) + QStringLiteral("</text></navLabel><content src=\"") +
               attr(chapters.at(i).file) + QStringLiteral("\"/></navPoint>\n");
    toc += QStringLiteral("</navMap>\n</ncx>\n");
    return toc.toUtf8();
}

QByteArray styleSheet()
{
    // The class names are those written by post and by EpubPicture::placeholder; rename them
    // together.
    return QByteArrayLiteral("h1 { text-align: center; }\n"
                             "h2 { font-size: 1em; text-align: center; }\n"
                             ".post { margin-top: 1em; }\n"
                             ".header { color: #1E5E22; font-size: 0.9em; margin: 0 0 0.5em 0; }\n"
                             ".number { color: #A3201A; white-space: nowrap; }\n"
                             ".picture { color: #888; }\n"
                             "img { max-width: 100%; }\n");
}

QString chapterStart(const EpubBook& book, const EpubChapter& chapter, bool first)
{
    return xhtmlStart(book.title + QStringLiteral(" · ") + chapter.label, true) +
           (first ? QStringLiteral("<h1>") + esc(book.title) + QStringLiteral("</h1>\n")
                  : QString()) +
           QStringLiteral("<h2>") + esc(chapter.label) + QStringLiteral("</h2>\n");
}

// Closes the body and html that chapterStart left open.
QString chapterEnd()
{
    return QStringLiteral("</body>\n</html>\n");
}

QString post(int floor, const QString& header, const QString& bodyXhtml)
{
    // The body goes in unescaped, so it must be well-formed XHTML or the whole chapter fails to
    // parse.
    return QStringLiteral("<div class=\"post\">\n<p class=\"header\">") + esc(header) +
           QStringLiteral(" <span class=\"number\">%1</span></p>\n<div class=\"body\">")
               .arg(floor) +
           bodyXhtml + QStringLiteral("</div>\n</div>\n");
}

} // namespace EpubDocuments
