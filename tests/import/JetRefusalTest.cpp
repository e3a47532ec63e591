#include "import/JetLibraryImport.h"
#include "jet/OldLibrary.h"

#include "store/Library.h"

#include "NewLibrary.h"
#include "TempDir.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace {

constexpr int kPage = 4096;

OldLibrary someOldLibrary()
{
    OldLibrary old;
    old.categories = {{1, QStringLiteral("文学"), 0}};
    old.threads = {{1, QStringLiteral("帖子"), 1, std::nullopt, QStringLiteral("楼主"),
                    QStringLiteral("http://bbs.tianya.cn/post-free-5-1.shtml")}};
    QString longBody;
    while (longBody.size() < 30000)
        longBody += QStringLiteral("很长的正文。");
    for (int i = 0; i < 40; ++i)
        old.posts.append({i + 1, OldLibrary::header(QStringLiteral("网友"), 1, i) + QString::number(i),
                          i == 39 ? longBody : QStringLiteral("正文 %1").arg(i), 1, QStringLiteral("1"), false});
    return old;
}

// The page numbers of the table definitions, in the order the writer puts
// them: the catalog, Category, tblTopics, tblArticles.
QList<int> definitionPages(const QByteArray& bytes)
{
    QList<int> pages;
    for (int n = 0; qsizetype(n) * kPage < bytes.size(); ++n)
        if (bytes.at(qsizetype(n) * kPage) == 2)
            pages.append(n);
    return pages;
}

void put32(QByteArray& bytes, qsizetype at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char((value >> (8 * i)) & 0xFF);
}

struct RefusalCase
{
    const char* name;
    std::function<QByteArray(const QString& dir)> file;
    JetRefusal::Kind kind;
};

QByteArray ofLibrary(const OldLibrary& old, const std::function<void(QByteArray&)>& change = {})
{
    QByteArray bytes = old.bytes();
    if (change)
        change(bytes);
    return bytes;
}

const RefusalCase kCases[] = {
    {"EmptyFile", [](const QString&) { return QByteArray(); }, JetRefusal::Kind::NotJet},
    {"TextFile", [](const QString&) { return QByteArray("作者：网友\n这不是数据库。\n"); }, JetRefusal::Kind::NotJet},
    {"VelmoraLibrary",
     [](const QString& dir) {
         const QString path = dir + QStringLiteral("/ours.mdb");
         newLibraryFile(path);
         QFile file(path);
         return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
     },
     JetRefusal::Kind::OurLibrary},
    {"Jet3File", [](const QString&) { return ofLibrary(someOldLibrary(), [](QByteArray& b) { b[0x14] = 0; }); },
     JetRefusal::Kind::OtherFormat},
    {"AccessFile",
     [](const QString&) {
         return ofLibrary(someOldLibrary(), [](QByteArray& b) { b.replace(4, 15, "Standard ACE DB"); });
     },
     JetRefusal::Kind::OtherFormat},
    {"CutInsideAPage",
     [](const QString&) { return ofLibrary(someOldLibrary(), [](QByteArray& b) { b.chop(1000); }); },
     JetRefusal::Kind::Damaged},
    {"CutAtAPageBoundary",
     [](const QString&) { return ofLibrary(someOldLibrary(), [](QByteArray& b) { b.chop(2 * kPage); }); },
     JetRefusal::Kind::Damaged},
    {"OnlyTheFirstPage",
     [](const QString&) { return ofLibrary(someOldLibrary(), [](QByteArray& b) { b.truncate(kPage); }); },
     JetRefusal::Kind::Damaged},
    {"CatalogPageOfAnotherType",
     [](const QString&) { return ofLibrary(someOldLibrary(), [](QByteArray& b) { b[2 * kPage] = 1; }); },
     JetRefusal::Kind::Damaged},
    {"PageMapOutsideTheFile",
     [](const QString&) {
         return ofLibrary(someOldLibrary(), [](QByteArray& b) {
             put32(b, qsizetype(definitionPages(b).at(3)) * kPage + 55, 0x7FFF01u);
         });
     },
     JetRefusal::Kind::Damaged},
    {"BitmapPageOutsideTheFile",
     [](const QString&) {
         return ofLibrary(someOldLibrary(), [](QByteArray& b) {
             // The first bitmap page named by the first map row of page 1.
             const qsizetype row = (quint8(b[kPage + 14]) | quint8(b[kPage + 15]) << 8);
             put32(b, kPage + row + 1, 0x00FFFFFFu);
         });
     },
     JetRefusal::Kind::Damaged},
    {"LongValueChainBroken",
     [](const QString&) {
         return ofLibrary(someOldLibrary(), [](QByteArray& b) {
             for (qsizetype at = b.size() - kPage; at > 0; at -= kPage)
                 if (b.mid(at + 4, 4) == "LVAL") {
                     b.replace(at + 4, 4, "XXXX");
                     break;
                 }
         });
     },
     JetRefusal::Kind::Damaged},
    {"WithoutPosts",
     [](const QString&) {
         OldLibrary old = someOldLibrary();
         old.without = QStringLiteral("tblArticles");
         return old.bytes();
     },
     JetRefusal::Kind::MissingTables},
    {"WithoutCategories",
     [](const QString&) {
         OldLibrary old = someOldLibrary();
         old.without = QStringLiteral("Category");
         return old.bytes();
     },
     JetRefusal::Kind::MissingTables},
    {"AnotherProgramsTables",
     [](const QString&) {
         return JetWriter::build({{QStringLiteral("Customers"),
                                   {{QStringLiteral("ID"), JetWriter::Type::Long},
                                    {QStringLiteral("Name"), JetWriter::Type::Text, 50}},
                                   {{qint64(1), QStringLiteral("Smith")}}}});
     },
     JetRefusal::Kind::MissingTables},
    {"APostsTableWithoutReadMarks",
     [](const QString&) {
         QList<JetWriter::Table> tables = someOldLibrary().tables();
         tables[2].columns.removeLast();
         for (auto& row : tables[2].rows)
             row.removeLast();
         return JetWriter::build(tables);
     },
     JetRefusal::Kind::MissingTables},
};

class JetRefusalTest : public ::testing::TestWithParam<RefusalCase>
{
};

TEST_P(JetRefusalTest, TheFileIsRefusedByNameAndNoLibraryIsMadeOrChanged)
{
    TempDir dir;
    const QString oldPath = dir.path(QStringLiteral("旧的帖子库.mdb"));
    {
        const QByteArray bytes = GetParam().file(dir.root());
        QFile file(oldPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    const QString fresh = dir.path(QStringLiteral("新的帖子库.mdb"));
    const JetImportResult result = JetLibraryImport::intoFile(oldPath, fresh);
    EXPECT_EQ(result.kind, JetImportResult::Kind::Refused) << result.message.toStdString();
    EXPECT_EQ(result.refusal.kind, GetParam().kind) << result.message.toStdString();
    EXPECT_TRUE(result.message.contains(QStringLiteral("旧的帖子库.mdb"))) << result.message.toStdString();
    EXPECT_FALSE(QFile::exists(fresh));

    const QString existing = dir.path(QStringLiteral("已有的帖子库.mdb"));
    {
        const auto library = newLibrary(existing);
        ASSERT_TRUE(library);
        ASSERT_TRUE(library->addThread(QStringLiteral("已有"), QStringLiteral("甲"), QString()).ok());
    }
    QFile before(existing);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray bytes = before.readAll();
    EXPECT_FALSE(JetLibraryImport::intoFile(oldPath, existing).ok());
    QFile after(existing);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), bytes);
}

INSTANTIATE_TEST_SUITE_P(Cases, JetRefusalTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(JetRefusalSameFile, ALibraryIsNotImportedIntoItself)
{
    TempDir dir;
    const QString path = dir.path(QStringLiteral("帖子库.mdb"));
    ASSERT_FALSE(newLibraryFile(path).isEmpty());
    const JetImportResult result = JetLibraryImport::intoFile(path, path);
    EXPECT_EQ(result.kind, JetImportResult::Kind::Refused);
    EXPECT_TRUE(result.message.contains(QStringLiteral("帖子库.mdb")));
}

} // namespace

namespace {

// Files damaged anywhere past the first page, byte by byte, as a disk or a
// copy damages them: each import ends, imported or refused, and a refusal
// leaves no library.
TEST(JetDamageTest, AFileDamagedAnywhereIsImportedOrRefusedButNeverCrashesOrHangs)
{
    TempDir dir;
    const QByteArray whole = someOldLibrary().bytes();
    std::mt19937 random(20101);
    std::uniform_int_distribution<qsizetype> place(kPage, whole.size() - 1);
    std::uniform_int_distribution<int> value(0, 255);
    std::uniform_int_distribution<int> count(1, 24);
    for (int round = 0; round < 150; ++round) {
        QByteArray bytes = whole;
        for (int n = count(random); n > 0; --n)
            bytes[place(random)] = char(value(random));
        const QString old = dir.path(QStringLiteral("damaged.mdb"));
        const QString fresh = dir.path(QStringLiteral("fresh %1.mdb").arg(round));
        {
            QFile file(old);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(file.write(bytes), bytes.size());
        }
        const JetImportResult result = JetLibraryImport::intoFile(old, fresh);
        if (!result.ok()) {
            EXPECT_FALSE(QFile::exists(fresh)) << round;
            EXPECT_TRUE(result.message.contains(QStringLiteral("damaged.mdb"))) << result.message.toStdString();
        }
    }
}

} // namespace
