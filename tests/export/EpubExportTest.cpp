/*
 * Exports stored threads as EPUB books and opens the files again to check container, package,
 * chapters, pictures and tables of contents. Each test starts with a fresh library holding a
 * hostile thread; exportBook writes a view of a thread to a file, EpubArchive yields its entries,
 * and scan() turns an XML entry into lists and sets to compare. Expected pages and floors are read
 * from the same library by pagesOf and floorsOf. Tests that want a picture carried note its use
 * and store its bytes before they export; with no picture kept, text stands in its place.
 */
#include "EpubArchive.h"
#include "ExportLibrary.h"

#include "export/ThreadExport.h"
#include "html/XmlText.h"
#include "store/Database.h"
#include "store/PictureStore.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

// Looked for at this one place. Where it is absent only the validator's test is skipped; the
// others read the book themselves and still run.
const QString kValidator = QStringLiteral("/usr/share/java/epubcheck.jar");

// The real address of the first post's picture, and a picture of one
// green dot.
const QString kPictureAddress = QStringLiteral("http://img3.laibafile.cn/p/m/123.jpg");
// The length is given because the bytes hold zeros, at which a plain C string would end.
// fromRawData does not copy, which is fine for a literal that lives as long as the program.
const QByteArray kPng = QByteArray::fromRawData(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x01\x00\x00\x00"
    "\x01\x08\x02\x00\x00\x00\x90\x77\x53\xde\x00\x00\x00\x0c\x49\x44\x41\x54\x78\x9c\x63\xf8\xcf"
    "\xc0\x00\x00\x03\x01\x01\x00\xc9\xfe\x92\xef\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
    69);

// What a check needs of an XML document of the book.
struct Scan
{
    QString error; // empty when the document is well-formed
    // Names with their prefixes, as written in the document; a set, since the tests ask which
    // elements occur and not how often.
    QSet<QString> elements;
    QSet<QString> attributes;
    QStringList addresses; // href and src values
    // Character data in document order, with the labels of links. Post numbers are read apart and
    // are not in it.
    QString text;
    // From the spans of class "number", in document order; a text that is no integer counts as 0
    // and so matches no floor.
    QList<int> postNumbers;
    QList<QPair<QString, QString>> links; // nav and ncx: target and label
    QStringList spine;                    // package: the chapters in reading order
    QHash<QString, QString> metadata;     // package: dc:* and dcterms:modified
};

// One pass serves chapters, nav, NCX and package alike, since the element's name alone picks the
// branch. atEnd() is also true after a parse error, so a malformed document ends the loop and
// returns what was read up to there, with error set.
Scan scan(const QString& document)
{
    Scan result;
    QXmlStreamReader xml(document);
    // Ids to hrefs, filled from the item elements and looked up by itemref. This relies on the
    // manifest standing before the spine, as the package format has it; an id not met yet would
    // put an empty string into the spine.
    QHash<QString, QString> manifest;
    // Keeps the text element of the NCX's own title, which stands before the map, from being taken
    // for a label.
    bool inMap = false; // in the navigation map of an NCX
    // The last label read in the map. In an NCX entry the label comes before the content element,
    // which then pairs it with its src.
    QString label;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QString name = xml.qualifiedName().toString();
            result.elements.insert(name);
            // Taken before any readElementText below moves the reader on: the link branch needs
            // href after it has read the link's label.
            const QXmlStreamAttributes attributes = xml.attributes();
            for (const QXmlStreamAttribute& attribute : attributes) {
                result.attributes.insert(attribute.qualifiedName().toString());
                // Compared without prefix, so that an href in another namespace is collected as
                // well.
                if (attribute.name() == QLatin1String("href") ||
                    attribute.name() == QLatin1String("src"))
                    result.addresses.append(attribute.value().toString());
            }
            // readElementText moves the reader to the end tag, so the number never comes by as
            // characters. An element nested in the span would raise a parse error.
            if (name == QLatin1String("span") &&
                attributes.value(QLatin1String("class")) == QLatin1String("number"))
                result.postNumbers.append(xml.readElementText().toInt());
            else if (name == QLatin1String("a")) {
                // A label may hold markup such as bold text, so child elements are read through
                // instead of being an error.
                const QString label = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                result.links.append({attributes.value(QLatin1String("href")).toString(), label});
                // Added by hand, because the label's characters were consumed above and do not
                // reach the branch for characters.
                result.text += label;
            } else if (name == QLatin1String("navMap"))
                inMap = true;
            else if (name == QLatin1String("text") && inMap)
                label = xml.readElementText();
            else if (name == QLatin1String("content"))
                result.links.append({attributes.value(QLatin1String("src")).toString(), label});
            else if (name == QLatin1String("item"))
                manifest.insert(attributes.value(QLatin1String("id")).toString(),
                                attributes.value(QLatin1String("href")).toString());
            else if (name == QLatin1String("itemref"))
                result.spine.append(
                    manifest.value(attributes.value(QLatin1String("idref")).toString()));
            else if (name.startsWith(QLatin1String("dc:")))
                result.metadata.insert(name, xml.readElementText());
            else if (name == QLatin1String("meta") && attributes.value(QLatin1String("property")) ==
                                                          QLatin1String("dcterms:modified"))
                result.metadata.insert(QStringLiteral("dcterms:modified"), xml.readElementText());
        } else if (xml.isCharacters()) {
            result.text += xml.text();
        }
    }
    if (xml.hasError())
        result.error =
            xml.errorString() + QStringLiteral(" at line ") + QString::number(xml.lineNumber());
    return result;
}

// Gives each test its own library with the hostile thread in it, and the helpers that export a
// view and read from the library what the book should show.
class EpubExportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Must come first: the broken page is added to the thread whose id this returns.
        threadId = store.storeThread(fixture);
        store.storePage(threadId, QStringLiteral("31009"), brokenPage());
    }

    // The book of the view; an empty path and a failed test when it failed.
    QString exportBook(const PostView& view, const QString& name = QStringLiteral("book.epub"))
    {
        const QString path = store.path(name);
        const ExportResult result =
            ThreadExport::write(store.library(), view, path, ExportFormat::Epub);
        // EXPECT and not ASSERT, since a fatal check cannot return from a function that has a
        // value. The empty path makes the caller stop at its own check that the book is open.
        EXPECT_TRUE(result.ok()) << result.message.toStdString();
        return result.ok() ? path : QString();
    }

    // Each post of the view's page, in order.
    QStringList pagesOf(const PostView& view)
    {
        // The list runs in step with the posts of the exported view, so the post at place n of the
        // book is at index n - 1 here.
        QStringList pages;
        PostCursor posts = store.library().postsOf(view);
        while (posts.next())
            pages.append(posts.post().pageId);
        return pages;
    }

    // The view's posts' floors in their thread: the forum's, else their
    // places among all the thread's posts.
    QList<int> floorsOf(const PostView& view)
    {
        QList<int> floors;
        PostCursor posts = store.library().postsOf(view);
        while (posts.next()) {
            // A post without a stored floor counts the posts of its thread up to its own ID. If a
            // thread's posts have the IDs 10, 11 and 15 and no floors, the last gets 3, even in a
            // view that shows it alone.
            const Query row = store.library().database().query(
                QStringLiteral("SELECT coalesce(a.Floor, (SELECT count(*) FROM tblArticles b "
                               "WHERE b.TopicID = a.TopicID AND b.ID <= a.ID)) FROM tblArticles "
                               "a WHERE a.ID = ?"),
                {posts.post().id});
            floors.append(int(row.integer(0)));
        }
        return floors;
    }

    // A new fixture object is made for each test, so what one test adds to the library is not seen
    // by the next.
    ExportLibrary store;
    FixtureThread fixture = hostileThread();
    qint32 threadId = 0;
};

TEST_F(EpubExportTest, ABookOfHostilePostsPassesTheValidator)
{
    const QString java = QStandardPaths::findExecutable(QStringLiteral("java"));
    if (!QFileInfo::exists(kValidator) || java.isEmpty())
        GTEST_SKIP() << "the EPUB validator (Debian's epubcheck, with java) is not installed";
    // The book carries the picture the library keeps.
    PictureStore pictures(store.library());
    // The use is noted for the thread first, then the bytes are kept under the same address.
    ASSERT_TRUE(pictures.noteUses(threadId, {kPictureAddress}).ok());
    ASSERT_TRUE(pictures.store(kPictureAddress, QStringLiteral("image/png"), kPng).ok());
    const QString path = exportBook(PostView::allOf(threadId));
    ASSERT_FALSE(path.isEmpty());
    // Without this a book that lost its picture could pass, and the validator would have judged a
    // book without images.
    ASSERT_TRUE(EpubArchive(path).names().contains(QStringLiteral("OEBPS/images/picture-1.png")));
    QProcess validator;
    // Messages on either channel end up in the one report that is searched and printed below.
    validator.setProcessChannelMode(QProcess::MergedChannels);
    validator.start(java, {QStringLiteral("-jar"), kValidator, path});
    // Five minutes, in place of the 30 seconds QProcess waits by default, as a Java program may
    // start slowly on a busy machine.
    ASSERT_TRUE(validator.waitForFinished(300000));
    const QString report = QString::fromUtf8(validator.readAll());
    EXPECT_EQ(validator.exitCode(), 0) << report.toStdString();
    // The exit code answers for errors; this sentence is needed to rule out warnings too.
    EXPECT_TRUE(report.contains(QStringLiteral("No errors or warnings detected")))
        << report.toStdString();
}

TEST_F(EpubExportTest, TheBookIsTheThreadWithItsTitleStarterAndIdentity)
{
    const EpubArchive book(exportBook(PostView::allOf(threadId)));
    ASSERT_TRUE(book.isOpen());
    ASSERT_FALSE(book.names().isEmpty());
    // The EPUB container format wants this entry first, uncompressed and with exactly this
    // content, so that the file's type can be read at a fixed place. Even a line break at the end
    // of the text would fail the check.
    EXPECT_EQ(book.names().first(), QStringLiteral("mimetype"));
    EXPECT_TRUE(book.isStored(QStringLiteral("mimetype")));
    EXPECT_EQ(book.text(QStringLiteral("mimetype")), QStringLiteral("application/epub+zip"));
    // The counterpart to the check on mimetype: the other entries are compressed, and isStored
    // does tell the two apart.
    EXPECT_FALSE(book.isStored(QStringLiteral("OEBPS/content.opf")));

    const Scan package = scan(book.text(QStringLiteral("OEBPS/content.opf")));
    ASSERT_TRUE(package.error.isEmpty()) << package.error.toStdString();
    // Compared after parsing, so the angle brackets, ampersand and quote of the title must have
    // been escaped in the package and come back whole.
    EXPECT_EQ(package.metadata.value(QStringLiteral("dc:title")),
              QStringLiteral("《围城》读后 <&>\" 续"));
    EXPECT_EQ(package.metadata.value(QStringLiteral("dc:creator")), fixture.starter());
    EXPECT_EQ(package.metadata.value(QStringLiteral("dc:language")), QStringLiteral("zh"));
    // UTC to the second with a closing Z, the form EPUB asks for. Only the shape is checked, as
    // the value changes with the time of the export.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ$"))
                    .match(package.metadata.value(QStringLiteral("dcterms:modified")))
                    .hasMatch())
        << package.metadata.value(QStringLiteral("dcterms:modified")).toStdString();

    // The same thread is the same book whatever the view; another thread is another.
    const QString identifier = package.metadata.value(QStringLiteral("dc:identifier"));
    // The 5 that opens the third group marks a UUID computed from a name, and 8, 9, a or b opening
    // the fourth marks the standard variant. Such an identifier can be made again from the same
    // input, where a random one would differ at each export.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^urn:uuid:[0-9a-f]{8}-[0-9a-f]{4}-5[0-9a-f]{3}-"
                                                  "[89ab][0-9a-f]{3}-[0-9a-f]{12}$"))
                    .match(identifier)
                    .hasMatch())
        << identifier.toStdString();
    // Another view and another file name, so that neither can have a part in the identifier.
    const EpubArchive again(
        exportBook(PostView::starterOf(threadId), QStringLiteral("again.epub")));
    EXPECT_EQ(scan(again.text(QStringLiteral("OEBPS/content.opf")))
                  .metadata.value(QStringLiteral("dc:identifier")),
              identifier);
    FixtureThread other =
        FixtureThread::make(QStringLiteral("另一个帖子"), {QStringLiteral("52001")}, 2, 9);
    const qint32 otherId = store.storeThread(other);
    const EpubArchive otherBook(exportBook(PostView::allOf(otherId), QStringLiteral("other.epub")));
    const QString otherIdentifier = scan(otherBook.text(QStringLiteral("OEBPS/content.opf")))
                                        .metadata.value(QStringLiteral("dc:identifier"));
    // Checked first, because an empty identifier would also differ from the first book's and pass
    // the next line.
    EXPECT_FALSE(otherIdentifier.isEmpty());
    EXPECT_NE(otherIdentifier, identifier);
}

TEST_F(EpubExportTest, HostileMarkupBecomesInertText)
{
    const EpubArchive book(exportBook(PostView::allOf(threadId)));
    ASSERT_TRUE(book.isOpen());
    // Has no img: this test keeps no picture, so pictures must have become text. Script, iframe,
    // form and style are likewise absent and would fail the test if they came through.
    const QSet<QString> allowedElements = {
        QStringLiteral("html"),  QStringLiteral("head"), QStringLiteral("title"),
        QStringLiteral("link"),  QStringLiteral("body"), QStringLiteral("h1"),
        QStringLiteral("h2"),    QStringLiteral("h3"),   QStringLiteral("div"),
        QStringLiteral("p"),     QStringLiteral("span"), QStringLiteral("br"),
        QStringLiteral("b"),     QStringLiteral("i"),    QStringLiteral("a"),
        QStringLiteral("ul"),    QStringLiteral("li"),   QStringLiteral("table"),
        QStringLiteral("tbody"), QStringLiteral("tr"),   QStringLiteral("td"),
        QStringLiteral("th"),    QStringLiteral("hr")};
    // Has no style, src or event attributes such as onclick, so one of those left on an otherwise
    // allowed element fails too.
    const QSet<QString> allowedAttributes = {
        QStringLiteral("xmlns"), QStringLiteral("xmlns:epub"), QStringLiteral("xml:lang"),
        QStringLiteral("lang"),  QStringLiteral("rel"),        QStringLiteral("type"),
        QStringLiteral("href"),  QStringLiteral("class"),      QStringLiteral("title")};
    QString text;
    for (const QString& chapter : book.chapters()) {
        const QString document = book.text(chapter);
        // The loop sees UTF-16 units. A character beyond U+FFFF comes as two surrogates, neither
        // of which is an XML character alone, so they are let through; decoding from UTF-8 leaves
        // only whole pairs.
        for (const QChar c : document)
            ASSERT_TRUE(c.isSurrogate() || XmlText::isAllowed(c))
                << chapter.toStdString() << " holds U+" << std::hex << int(c.unicode());
        const Scan found = scan(document);
        ASSERT_TRUE(found.error.isEmpty())
            << chapter.toStdString() << ": " << found.error.toStdString();
        // contains() with a set asks whether each name found is among the allowed ones; allowed
        // names that do not occur are no failure.
        EXPECT_TRUE(allowedElements.contains(found.elements))
            << chapter.toStdString() << ": " << found.elements.values().join(u' ').toStdString();
        EXPECT_TRUE(allowedAttributes.contains(found.attributes))
            << chapter.toStdString() << ": " << found.attributes.values().join(u' ').toStdString();
        for (const QString& address : found.addresses) {
            // The style sheet is the one relative address expected here. Any other must be a plain
            // http link, which rules out javascript: and data: addresses.
            if (address != QLatin1String("style.css")) {
                EXPECT_TRUE(address.startsWith(QLatin1String("http://"))) << address.toStdString();
            }
        }
        text += found.text;
    }
    // Looked for in the text of all chapters joined, so it does not matter which chapter holds a
    // part. The parts marked false must be gone altogether, not merely escaped.
    const struct
    {
        const char* what;
        QString part;
        bool present;
    } parts[] = {
        {"text written as markup stays text",
         QStringLiteral("<script>alert(\"文本\")</script> 1 < 2 > 0 <>"), true},
        {"a script's text", QStringLiteral("document.cookie"), false},
        {"a frame's text", QStringLiteral("框架里的字"), false},
        {"a form's text", QStringLiteral("表单里的字"), true},
        {"a picture's alt text", QStringLiteral("[图片：风景]"), true},
        {"a picture without alt text", QStringLiteral("[图片]"), true},
        {"ideographic spaces and no-break spaces",
         QStringLiteral("　　楼主开篇。\u00A0\u00A0第二句"), true},
        {"a character reference of an ideographic space",
         QStringLiteral("全角空格与\u00A0不换行空格"), true},
        {"text of a broken post",
         QStringLiteral("控制\uFFFD字\uFFFD符\uFFFD与\uFFFD和\uFFFD以及\uFFFD还有\uFFFD未关的标签"),
         true},
        {"stray angle brackets", QStringLiteral("与 < 散落的尖括号"), true},
        {"a link's text", QStringLiteral("坏链接"), true},
    };
    for (const auto& p : parts)
        EXPECT_EQ(text.contains(p.part), p.present) << p.what << "\n" << text.toStdString();
}

TEST_F(EpubExportTest, ChaptersFollowPagesAndTheTablesOfContentsNameThem)
{
    // Three pages of 5, 230 and 3 posts: one far over the 100 posts a chapter takes, between two
    // short ones.
    FixtureThread long_ =
        FixtureThread::make(QStringLiteral("长帖"), {QStringLiteral("41001")}, 5, 7);
    long_.addPages({QStringLiteral("41002")}, 230, 7);
    long_.addPages({QStringLiteral("41003")}, 3, 7);
    const qint32 longId = store.storeThread(long_);
    // Posts whose page is unknown, as an older library may hold them.
    const StoreResult<ThreadRecord> loose =
        store.library().addThread(QStringLiteral("无页码"), QStringLiteral("楼主L"), QString());
    ASSERT_TRUE(loose.ok());
    // Three runs of 83 posts: page 9, no page, page 10. Chapters cut by page would hold 83 each;
    // the 100, 100 and 49 expected below show that pages are not followed once some posts have
    // none.
    for (int i = 0; i < 249; ++i) {
        const QVariant page = i < 83    ? QVariant(QStringLiteral("9"))
                              : i < 166 ? QVariant()
                                        : QVariant(QStringLiteral("10"));
        store.library().database().execute(
            QStringLiteral("INSERT INTO tblArticles (FPostTitle, FPostContent, TopicID, FPosturl, "
                           "FRead) VALUES (?, ?, ?, ?, 0)"),
            {QStringLiteral("作者：楼主L　回复日期：2012-01-01 %1　回复").arg(i),
             QStringLiteral("帖%1").arg(i), loose.value.id, page});
    }

    // The sizes count the view's posts, not the page's. Of the 230 posts on the long page the
    // starter wrote 77, which fit one chapter, while the view of every post needs 100, 100 and 30.
    const struct
    {
        const char* name;
        PostView view;
        QList<int> chapterSizes;
        // Whether all posts of a chapter must come from one page.
        bool byPage;
    } cases[] = {
        {"every post: a page each, long pages cut",
         PostView::allOf(longId),
         {5, 100, 100, 30, 3},
         true},
        {"the starter's posts", PostView::starterOf(longId), {2, 77, 1}, true},
        {"an author's posts",
         PostView::authorOf(longId, QStringLiteral("网友B")),
         {1, 22, 1},
         true},
        {"posts without a page", PostView::allOf(loose.value.id), {100, 100, 49}, false},
        {"the hostile thread", PostView::allOf(threadId), {7, 7, 7, 2}, true},
    };
    // The names, labels and sizes expected are gathered from the chapters first, then the two
    // tables of contents and the spine are held against them.
    for (const auto& c : cases) {
        const EpubArchive book(exportBook(c.view));
        ASSERT_TRUE(book.isOpen()) << c.name;
        const QStringList pages = pagesOf(c.view);
        QList<int> sizes;
        QList<QPair<QString, QString>> expectedLinks;
        const QList<int> floors = floorsOf(c.view);
        // Chapters are named by the posts' places in the view; each post
        // carries its floor in the thread.
        int next = 1;
        // next is the place in the view, counted from 1 and carried on from chapter to chapter;
        // first is where the current chapter begins.
        for (const QString& chapter : book.chapters()) {
            const Scan found = scan(book.text(chapter));
            ASSERT_TRUE(found.error.isEmpty()) << c.name << ": " << found.error.toStdString();
            ASSERT_FALSE(found.postNumbers.isEmpty()) << c.name;
            const int first = next;
            for (const int number : found.postNumbers) {
                // value() gives 0 for a place past the end, so a book with too many posts fails
                // here instead of stopping the program.
                EXPECT_EQ(number, floors.value(next - 1)) << c.name << " " << chapter.toStdString();
                if (c.byPage) {
                    EXPECT_EQ(pages.value(next - 1), pages.value(first - 1))
                        << c.name << ": post " << next << " of another page in "
                        << chapter.toStdString();
                }
                ++next;
            }
            sizes.append(int(found.postNumbers.size()));
            // For the starter's chapters of 2, 77 and 1 posts the labels are 第1–2帖, 第3–79帖 and
            // 第80帖: a single post is named without a range.
            const QString label = found.postNumbers.size() == 1
                                      ? QStringLiteral("第%1帖").arg(first)
                                      : QStringLiteral("第%1–%2帖").arg(first).arg(next - 1);
            // nav.xhtml, toc.ncx and content.opf lie in OEBPS beside the chapters, so their links
            // leave that folder out.
            expectedLinks.append({chapter.mid(QStringLiteral("OEBPS/").size()), label});
        }
        // Catches posts missing at the end of the book, which the comparisons in the loop would
        // not notice.
        EXPECT_EQ(next - 1, pages.size()) << c.name;
        EXPECT_EQ(sizes, c.chapterSizes) << c.name;

        const Scan nav = scan(book.text(QStringLiteral("OEBPS/nav.xhtml")));
        EXPECT_TRUE(nav.error.isEmpty()) << c.name;
        EXPECT_EQ(nav.links, expectedLinks) << c.name;
        const Scan ncx = scan(book.text(QStringLiteral("OEBPS/toc.ncx")));
        EXPECT_TRUE(ncx.error.isEmpty()) << c.name;
        EXPECT_EQ(ncx.links, expectedLinks) << c.name;
        QStringList files;
        for (const auto& link : expectedLinks)
            files.append(link.first);
        // Equal as lists: each chapter once, in reading order, and nothing else in the spine.
        EXPECT_EQ(scan(book.text(QStringLiteral("OEBPS/content.opf"))).spine, files) << c.name;
    }
}

// Each post's header names who wrote it and when, and its number is the
// forum's floor, skipped floors and four digits included.
TEST_F(EpubExportTest, PostsCarryTheirFloorsAndDates)
{
    const StoreResult<ThreadRecord> added = store.library().addThread(
        QStringLiteral("楼层"), QStringLiteral("楼主丁"),
        ForumFixture::threadAddress(QStringLiteral("books"), QStringLiteral("3002")));
    ASSERT_TRUE(added.ok());
    // The floors 1, 480 and 1024 leave gaps on purpose. The last post is third in the thread and
    // second in the starter's view, so a number taken from either place could not pass for its
    // floor.
    ASSERT_TRUE(store.library()
                    .replacePagePosts(
                        added.value.id, QStringLiteral("1"),
                        {PagePost{QStringLiteral("作者：楼主丁　发表日期：2011-05-01 08:00:00　访问：9"),
                                  QStringLiteral("开篇"), 1},
                         PagePost{QStringLiteral("作者：网友戊　回复日期：2011-05-02 09:10:11"),
                                  QStringLiteral("插话"), 480},
                         PagePost{QStringLiteral("作者：楼主丁　回复日期：2011-05-03 10:00:00"),
                                  QStringLiteral("再续"), 1024}})
                    .ok());
    const EpubArchive book(exportBook(PostView::starterOf(added.value.id)));
    ASSERT_TRUE(book.isOpen());
    // Both of the starter's posts are on page 1, so they share a chapter.
    ASSERT_EQ(book.chapters().size(), 1);
    const Scan found = scan(book.text(book.chapters().first()));
    ASSERT_TRUE(found.error.isEmpty()) << found.error.toStdString();
    EXPECT_EQ(found.postNumbers, (QList<int>{1, 1024}));
    EXPECT_TRUE(found.text.contains(QStringLiteral("作者：楼主丁　发表日期：2011-05-01 08:00:00")));
    EXPECT_TRUE(found.text.contains(QStringLiteral("作者：楼主丁　回复日期：2011-05-03 10:00:00")));
    // The other author's post lies between the two, and the starter's view must leave it out.
    EXPECT_FALSE(found.text.contains(QStringLiteral("网友戊")));
}

TEST_F(EpubExportTest, ProgressCountsEveryPostOfTheView)
{
    QList<QPair<int, int>> calls;
    const ExportResult result = ThreadExport::write(
        store.library(), PostView::starterOf(threadId), store.path(QStringLiteral("b.epub")),
        ExportFormat::Epub, [&calls](int done, int total) {
            calls.append({done, total});
        });
    ASSERT_TRUE(result.ok()) << result.message.toStdString();
    // The total is that of the exported view, counted apart from the export, and not that of the
    // whole thread.
    const int total = int(pagesOf(PostView::starterOf(threadId)).size());
    EXPECT_EQ(result.posts, total);
    // One call for each post, after it is done: with a total of 3 the calls are (1, 3), (2, 3) and
    // (3, 3), with none for 0. The size is asserted first because the loop reads calls by index.
    ASSERT_EQ(calls.size(), total);
    for (int i = 0; i < total; ++i)
        EXPECT_EQ(calls.at(i), qMakePair(i + 1, total));
}

} // namespace

TEST_F(EpubExportTest, KeptPicturesOfTypesEveryReaderShowsAreCarriedOnce)
{
    // The first post's picture is kept as a PNG; a later post shows it
    // again, another shows a picture kept in a type readers need not show,
    // and one a PNG whose header claims 20000 × 20000 pixels, as an earlier
    // version kept it.
    const QString webp = QStringLiteral("http://img3.laibafile.cn/p/m/456.jpg");
    const QString huge = QStringLiteral("http://img3.laibafile.cn/p/m/789.png");
    PictureStore pictures(store.library());
    ASSERT_TRUE(pictures.noteUses(threadId, {kPictureAddress, webp, huge}).ok());
    ASSERT_TRUE(pictures.store(kPictureAddress, QStringLiteral("image/png"), kPng).ok());
    // The address ends in .jpg while the kept type is image/webp, so it must be the kept type that
    // decides. The length is given because of the zeros in the header.
    ASSERT_TRUE(pictures.store(webp, QStringLiteral("image/webp"), QByteArray("RIFF\0\0\0\0WEBPVP8 ", 16)).ok());
    QByteArray undecodable = kPng;
    // In a PNG the width and height are four bytes each, high byte first, from offset 16: 8 bytes
    // of signature, 4 of length and 4 of chunk name come before. 0x4e20 is 20000. Changing the
    // copy leaves kPng as it was.
    undecodable.replace(16, 8, QByteArray("\x00\x00\x4e\x20\x00\x00\x4e\x20", 8));
    ASSERT_TRUE(pictures.store(huge, QStringLiteral("image/png"), undecodable).ok());
    // Each body has an alt text of its own, so the checks below can tell which picture was shown
    // and which was replaced by text.
    const std::pair<int, QString> added[] = {
        {0, QStringLiteral("<img src=\"%1\" alt=\"又一张\">").arg(kPictureAddress)},
        {1, QStringLiteral("<img src=\"%1\" alt=\"动图\">").arg(webp)},
        {2, QStringLiteral("<img src=\"%1\" alt=\"巨图\">").arg(huge)},
    };
    // The number only sets the posts' times apart: 2 gives 09:02:00.
    for (const auto& [minute, body] : added)
        store.library().database().execute(
            QStringLiteral("INSERT INTO tblArticles (FPostTitle, FPostContent, TopicID, FPosturl, FRead) "
                           "VALUES (?, ?, ?, '31020', 0)"),
            {QStringLiteral("作者：网友Y　回复日期：2011-06-09 09:0%1:00　回复").arg(minute), body, threadId});

    const EpubArchive book(exportBook(PostView::allOf(threadId)));
    ASSERT_TRUE(book.isOpen());
    const QString package = book.text(QStringLiteral("OEBPS/content.opf"));
    QString chapters;
    for (const QString& chapter : book.chapters())
        chapters += book.text(chapter);
    // One file although two posts show the picture, and none for the other two. Its extension
    // follows the kept type, not the .jpg of the address.
    EXPECT_EQ(book.names().filter(QStringLiteral("images/")),
              QStringList{QStringLiteral("OEBPS/images/picture-1.png")});
    EXPECT_TRUE(package.contains(QStringLiteral("href=\"images/picture-1.png\" media-type=\"image/png\"")))
        << package.toStdString();
    // Both posts point to that one file.
    EXPECT_EQ(chapters.count(QStringLiteral("<img src=\"images/picture-1.png\"")), 2);
    EXPECT_TRUE(chapters.contains(QStringLiteral("alt=\"风景\"")));
    // This text stands for the picture only where it is not carried; the test of hostile markup,
    // which keeps none, expects it.
    EXPECT_FALSE(chapters.contains(QStringLiteral("[图片：风景]")));
    EXPECT_TRUE(chapters.contains(QStringLiteral("[图片：动图]")));
    EXPECT_TRUE(chapters.contains(QStringLiteral("[图片：巨图]")));
}

namespace {

// A picture's text is a stranger's: quotes and ampersands in it stay text of
// the attribute, and the chapter stays a document every reader can read.
TEST_F(EpubExportTest, APicturesTextWithQuotesKeepsTheChapterWellFormed)
{
    PictureStore pictures(store.library());
    ASSERT_TRUE(pictures.noteUses(threadId, {kPictureAddress}).ok());
    ASSERT_TRUE(pictures.store(kPictureAddress, QStringLiteral("image/png"), kPng).ok());
    // The alt text is in single quotes, so its double quotes stand bare in the source. Copied
    // unescaped into an attribute written with double quotes, the first would end the value early.
    store.library().database().execute(
        QStringLiteral("INSERT INTO tblArticles (FPostTitle, FPostContent, TopicID, FPosturl, FRead) "
                       "VALUES (?, ?, ?, '31020', 0)"),
        {QStringLiteral("作者：网友Q　回复日期：2011-06-09 10:00:00　回复"),
         QStringLiteral("<img src=\"%1\" alt='他说\"好\" &amp; 走'>").arg(kPictureAddress), threadId});

    const EpubArchive book(exportBook(PostView::allOf(threadId)));
    ASSERT_TRUE(book.isOpen());
    QStringList alts;
    for (const QString& chapter : book.chapters()) {
        // Read here and not by scan(), which keeps the names of attributes but not the value of
        // alt.
        QXmlStreamReader xml(book.text(chapter));
        while (!xml.atEnd()) {
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("img"))
                alts.append(xml.attributes().value(QLatin1String("alt")).toString());
        }
        // Asked after the loop, since an error ends it just as the end of the document does.
        EXPECT_FALSE(xml.hasError()) << chapter.toStdString() << ": " << xml.errorString().toStdString();
    }
    // The parsed value has one plain ampersand: &amp; of the post must be neither left bare in the
    // chapter nor escaped twice.
    EXPECT_TRUE(alts.contains(QStringLiteral("他说\"好\" & 走"))) << alts.join(u'|').toStdString();
}

} // namespace
