// The failures in the forms users have always read, with the numbers they
// have always shown: pages that could not be written or built, as the page
// writer meets them, and failures of the library.
#include "ReaderLibrary.h"

#include "app/FailureReports.h"
#include "reader/PostPageWriter.h"

#include <QBuffer>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using FailureReports::PageForm;

// Gives each test its own library holding one thread with one post, so a page can be built and any
// failure comes from what the test breaks.
class FailureReportsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        topic = lib.addThread(QStringLiteral("标题"), QStringLiteral("楼主"));
        lib.addPost(topic, QStringLiteral("楼主"), QStringLiteral("　　正文"));
    }

    ReaderLibrary lib;
    // Must stay below lib: members are initialised in the order they are declared, and the writer
    // is built from lib.library().
    PostPageWriter writer{lib.library()};
    qint32 topic = 0;
};

TEST_F(FailureReportsTest, PageFilesThatCannotBeWrittenReadAsTheyAlwaysHave)
{
    // Opening and closing leaves an empty ordinary file, so a path that goes on below it,
    // /plain/TEMP.html, has a file where a folder is needed.
    QFile plain(lib.folder() + QStringLiteral("/plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    // Never opened, which makes it the device for the case of number 52.
    QBuffer closed;
    QByteArray none;
    QBuffer full(&none);
    // Read-only counts as open, yet QIODevice refuses each write, so this stands for a device that
    // takes no bytes. The array is declared first because the buffer only points to it.
    ASSERT_TRUE(full.open(QIODevice::ReadOnly));
    const PostView view = PostView::allOf(topic);
    struct Case
    {
        const char* name;
        PageFailure failure;
        QString report;
    };
    // Every write runs while this list is being built, so the loop below only compares failures
    // already collected.
    const QList<Case> cases = {
        {"a missing folder",
         writer.writeFile(view, lib.folder() + QStringLiteral("/missing/TEMP.html")).failure,
         QStringLiteral("savefile-76-Path not found")},
        {"a file where the folder should be",
         writer.writeFile(view, lib.folder() + QStringLiteral("/plain/TEMP.html")).failure,
         QStringLiteral("savefile-76-Path not found")},
        {"a folder in the page's place", writer.writeFile(view, lib.folder()).failure,
         QStringLiteral("savefile-75-Path/File access error")},
        {"a device that is not open", writer.writeTo(view, closed).failure,
         QStringLiteral("savefile-52-Bad file name or number")},
        {"a device that takes nothing", writer.writeTo(view, full).failure,
         QStringLiteral("savefile-61-Disk full")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FailureReports::pageReport(PageForm::File, c.failure), c.report);
    }
}

// Posts the library cannot give: the library's own words after the number
// the program has always shown for an engine failure, in each page's form.
TEST_F(FailureReportsTest, PostsThatCannotBeReadReadAsTheyAlwaysHave)
{
    // The thread's id in topic stays valid, but reading its posts now fails in the engine, whose
    // message names the table it misses.
    lib.db().execute(QStringLiteral("ALTER TABLE tblArticles RENAME TO gone"));
    const PostView view = PostView::allOf(topic);
    // The target folder exists here, so the failure comes from reading the posts and not from the
    // path.
    const QString file = FailureReports::pageReport(
        PageForm::File,
        writer.writeFile(view, lib.folder() + QStringLiteral("/TEMP.html")).failure);
    const QString text = FailureReports::pageReport(PageForm::Text, writer.build(view).failure);
    EXPECT_TRUE(file.startsWith(QStringLiteral("savefile-3000-"))) << file.toStdString();
    EXPECT_TRUE(file.contains(QStringLiteral("tblArticles"), Qt::CaseInsensitive))
        << file.toStdString();
    // Only the prefix may differ between the forms: "savefile-3000-x" loses its first 9 characters
    // and becomes "ArticlesShow-3000-x".
    EXPECT_EQ(text, QStringLiteral("ArticlesShow-") + file.mid(QStringLiteral("savefile-").size()));
}

TEST(FailureReportsTable, TheReadersOwnReportsKeepTheirNumbers)
{
    // The three forms differ in punctuation: a double dash after 91 here, no number at all for a
    // missing library, and prefix, number and single dash in a page's report.
    EXPECT_EQ(FailureReports::noThreadSelected(),
              QStringLiteral("91--Object variable or With block variable not set"));
    EXPECT_EQ(FailureReports::noLibrary(),
              QStringLiteral("Object variable or With block variable not set"));
    EXPECT_EQ(FailureReports::noLibraryPageReport(PageForm::File),
              QStringLiteral("savefile-91-Object variable or With block variable not set"));
    EXPECT_EQ(FailureReports::noLibraryPageReport(PageForm::Text),
              QStringLiteral("ArticlesShow-91-Object variable or With block variable not set"));
}

// Each kind of failure of the library shows the number it always has, in a
// download's report and in a page's.
TEST(FailureReportsTable, EachKindOfLibraryFailureShowsItsNumber)
{
    using Kind = StoreError::Kind;
    // Numbers are not unique: NotALibrary and Damaged share 3049, Engine and TooShort share 3000,
    // so a kind cannot be told from its number.
    const QList<std::pair<Kind, int>> cases = {
        {Kind::NotFound, 3021},    {Kind::Unrelated, 3201},  {Kind::EmptyText, 3315},    {Kind::Duplicate, 3022}, {Kind::ReadOnly, 3027},
        {Kind::NoSpace, 3026},     {Kind::Io, 3043},        {Kind::InvalidPath, 3044},
        {Kind::NotALibrary, 3049}, {Kind::Damaged, 3049},   {Kind::TooLong, 3163},
        {Kind::Exists, 3204},      {Kind::Busy, 3218},      {Kind::Engine, 3000},
        {Kind::TooShort, 3000},
    };
    // One message serves all kinds, which shows that the number follows from the kind alone and
    // the words pass through unchanged.
    const QString message = QStringLiteral("磁盘空间不足。");
    for (const auto& [kind, number] : cases) {
        SCOPED_TRACE(number);
        const StoreError error = StoreError::of(kind, message);
        // NotFound gives "dc-3021--" before the message here, with two dashes, but
        // "ArticlesShow-3021-" with one in the page's report.
        EXPECT_EQ(FailureReports::downloadReport(error),
                  QStringLiteral("dc-%1--磁盘空间不足。").arg(number));
        EXPECT_EQ(FailureReports::pageReport(PageForm::Text, PageFailure::ofLibrary(error)),
                  QStringLiteral("ArticlesShow-%1-磁盘空间不足。").arg(number));
    }
}

} // namespace
