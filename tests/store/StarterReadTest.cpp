#include "LibraryFixture.h"

#include "store/StarterRead.h"

#include <algorithm>

namespace {

// The names backwards: an order the library's own is not.
void backwards(QStringList& names)
{
    std::sort(names.begin(), names.end(), std::greater<>());
}

class StarterReadTest : public LibraryFixture
{
protected:
    void SetUp() override
    {
        LibraryFixture::SetUp();
        for (const char* name : {"煮酒论史", "Bob", "bob", "阿明", "Amy"})
            addThread(QStringLiteral("帖子"), QString::fromUtf8(name));
    }
};

// Read beside the library, the starters are the library's own, each once,
// in the order asked for.
TEST_F(StarterReadTest, ReadsTheLibrarysStartersInTheOrderAskedFor)
{
    QStringList expected = library->starters().value;
    backwards(expected);
    StarterRead read(*library, backwards);
    const std::optional<QStringList> names = read.take(*library);
    ASSERT_TRUE(names);
    EXPECT_EQ(*names, expected);
    EXPECT_EQ(names->size(), 4);
    // Taken once.
    EXPECT_FALSE(read.take(*library));
}

// Whatever changed the library since the read was asked for (this program,
// another one writing to the file) makes it serve nothing; so does another
// library.
TEST_F(StarterReadTest, ServesNothingOnceTheLibraryChangedOrForAnotherLibrary)
{
    {
        StarterRead read(*library, backwards);
        ASSERT_TRUE(library->addThread(QStringLiteral("新帖"), QStringLiteral("新人"),
                                       QStringLiteral("http://www.tianya.cn/t/2.shtml"))
                        .ok());
        EXPECT_FALSE(read.take(*library));
    }
    {
        StarterRead read(*library, backwards);
        const std::unique_ptr<Database> other = Database::open(path, false);
        other->execute(QStringLiteral("INSERT INTO tblTopics (FTitle, FAuthor) VALUES ('别处', '别人')"));
        EXPECT_FALSE(read.take(*library));
    }
    {
        const QString otherPath = dir.path(QStringLiteral("other.mdb"));
        ASSERT_TRUE(Library::create(otherPath).ok());
        const std::unique_ptr<Library> other = Library::open(otherPath);
        ASSERT_TRUE(other);
        StarterRead read(*library, backwards);
        EXPECT_FALSE(read.take(*other));
    }
    // A file that cannot be read beside serves nothing either.
    const QString gone = dir.path(QStringLiteral("gone.mdb"));
    ASSERT_TRUE(Library::create(gone).ok());
    std::unique_ptr<Library> doomed = Library::open(gone);
    ASSERT_TRUE(doomed);
    ASSERT_TRUE(QFile::remove(gone));
    StarterRead read(*doomed, backwards);
    EXPECT_FALSE(read.take(*doomed));
}

} // namespace
