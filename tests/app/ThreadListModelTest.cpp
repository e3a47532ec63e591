// The thread list's order and how it follows the library.
#include "ReaderLibrary.h"

#include "app/ThreadListModel.h"

#include <QAbstractItemModelTester>
#include <QItemSelectionModel>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Four threads of starter "s" with the IDs 1, 2, 10 and 11, so that the IDs
// as texts sort otherwise than as numbers (the IDs between belong to another
// starter). Titles are unique without case in a library; two addresses
// differ only in case.
class ThreadListModelTest : public ::testing::Test
{
protected:
    // The order of these calls fixes the IDs the tests rely on: beta is 1, Alpha 2, the seven
    // others 3 to 9, gamma 10 and Delta 11.
    ThreadListModelTest()
    {
        add(QStringLiteral("beta"), QStringLiteral("s"), QStringLiteral("http://x/SAME"));
        add(QStringLiteral("Alpha"), QStringLiteral("s"), QStringLiteral("http://x/c"));
        for (int i = 3; i <= 9; ++i)
            add(QStringLiteral("other %1").arg(i), QStringLiteral("t"),
                QStringLiteral("http://y/%1").arg(i));
        add(QStringLiteral("gamma"), QStringLiteral("s"), QStringLiteral("http://x/same"));
        add(QStringLiteral("Delta"), QStringLiteral("s"), QStringLiteral("http://x/A"));
    }

    // Returns the new thread's ID. A failure is recorded without stopping the test, since a
    // function that returns a value can't use ASSERT. Tests look at a model right after this call,
    // so a model that follows the library has to be up to date by the time it returns.
    qint32 add(const QString& title, const QString& starter, const QString& address)
    {
        const StoreResult<ThreadRecord> added = lib.library().addThread(title, starter, address);
        EXPECT_TRUE(added.ok()) << title.toStdString() << ": " << added.error.message.toStdString();
        return added.value.id;
    }

    // The thread IDs in row order, which lets a test compare the whole order at once.
    static QList<qint32> ids(const ThreadListModel& model)
    {
        QList<qint32> shown;
        for (int row = 0; row < model.rowCount(); ++row)
            shown.append(model.index(row, 0).data(ThreadListModel::ThreadIdRole).toInt());
        return shown;
    }

    ReaderLibrary lib;
};

TEST_F(ThreadListModelTest, SortsByTheColumnTextsWithoutCaseKeepingTiesInTheirOrder)
{
    using C = ThreadListModel::Column;
    constexpr Qt::SortOrder up = Qt::AscendingOrder;
    constexpr Qt::SortOrder down = Qt::DescendingOrder;
    struct Sort
    {
        // A plain int and not a Column, so that a case can name a column that doesn't exist.
        int column;
        Qt::SortOrder order;
    };
    struct Case
    {
        const char* name;
        QList<Sort> sorts; // after the threads were shown
        bool fillAgain;    // the starter's threads shown anew after the sorts
        QList<qint32> expected;
    };
    // Ties keep the order they stood in, so earlier sorts show through. IDs down gives 2, 11, 10,
    // 1; addresses up then puts A (11) and c (2) first and leaves the equal pair as 10, 1. Showing
    // the starter again begins from the ID order 1, 10, 11, 2 and applies only the last sort, so
    // the pair becomes 1, 10. Down is likewise not up reversed: the pair stays 1, 10 in both.
    const Case cases[] = {
        {"as shown: the IDs as texts", {}, false, {1, 10, 11, 2}},
        {"IDs down", {{C::IdColumn, down}}, false, {2, 11, 10, 1}},
        {"titles up, without case", {{C::TitleColumn, up}}, false, {2, 1, 11, 10}},
        {"titles down", {{C::TitleColumn, down}}, false, {10, 11, 1, 2}},
        {"one starter: the order stays",
         {{C::TitleColumn, down}, {C::StarterColumn, up}},
         false,
         {10, 11, 1, 2}},
        {"one starter down: the order stays",
         {{C::TitleColumn, down}, {C::StarterColumn, down}},
         false,
         {10, 11, 1, 2}},
        {"addresses up, equal ones as they stood", {{C::AddressColumn, up}}, false, {11, 2, 1, 10}},
        {"addresses down", {{C::AddressColumn, down}}, false, {1, 10, 2, 11}},
        {"addresses up after IDs down",
         {{C::IdColumn, down}, {C::AddressColumn, up}},
         false,
         {11, 2, 10, 1}},
        {"shown anew after that: equal ones in ID order",
         {{C::IdColumn, down}, {C::AddressColumn, up}},
         true,
         {11, 2, 1, 10}},
        {"a column beyond the last changes nothing", {{7, down}}, false, {1, 10, 11, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new model for every case, because a model keeps its last sort when it is filled again.
        ThreadListModel model;
        // Checks the model's signals and indexes during each change and aborts on the first
        // inconsistency.
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::Fatal);
        model.showStarter(&lib.library(), QStringLiteral("s"));
        for (const Sort& sort : c.sorts)
            model.sort(sort.column, sort.order);
        if (c.fillAgain)
            model.showStarter(&lib.library(), QStringLiteral("s"));
        EXPECT_EQ(ids(model), c.expected);
    }
}

TEST_F(ThreadListModelTest, ASortKeepsTheSelectedThreadSelected)
{
    ThreadListModel model;
    model.showStarter(&lib.library(), QStringLiteral("s"));
    QItemSelectionModel selection(&model, nullptr);
    // Row 1 of the first order 1, 10, 11, 2 is thread 10, "gamma". Titles down moves it to row 0,
    // and the selection can follow only if the model updates its persistent indexes when sorting.
    selection.setCurrentIndex(model.index(1, 0),
                              QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    model.sort(ThreadListModel::TitleColumn, Qt::DescendingOrder);
    EXPECT_EQ(selection.currentIndex().data(ThreadListModel::ThreadIdRole).toInt(), 10);
    ASSERT_EQ(selection.selectedRows().size(), 1);
    EXPECT_EQ(selection.selectedRows().first().row(), 0);
}

TEST_F(ThreadListModelTest, FollowsTheThreadsTheLibraryAddsAndDeletes)
{
    ThreadListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.showStarter(&lib.library(), QStringLiteral("s"));
    // Sorted before anything is added, so that new threads have to find their place in this order
    // and not at the end.
    model.sort(ThreadListModel::AddressColumn, Qt::DescendingOrder);
    ASSERT_EQ(ids(model), (QList<qint32>{1, 10, 2, 11}));
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);

    // After the equal addresses, before the smaller one: where a sort of the
    // list with the thread at its end puts it.
    const qint32 same =
        add(QStringLiteral("eta"), QStringLiteral("s"), QStringLiteral("http://x/Same"));
    EXPECT_EQ(ids(model), (QList<qint32>{1, 10, same, 2, 11}));
    // One insertion of one row, not a reset, which would lose the selection. The signal's second
    // argument is the first new row: 2, behind threads 1 and 10 with the equal address.
    ASSERT_EQ(inserted.size(), 1);
    EXPECT_EQ(inserted.at(0).at(1).toInt(), 2);
    // The library's starters are case-blind for ASCII letters.
    const qint32 upper =
        add(QStringLiteral("zeta"), QStringLiteral("S"), QStringLiteral("http://x/z"));
    // The address ending in z is the largest, so it comes first in descending order.
    EXPECT_EQ(model.rowOf(upper), 0);
    add(QStringLiteral("omega"), QStringLiteral("t"), QStringLiteral("http://y/z"));
    // The four threads at the start plus the two added for this starter; the one for "t" is not
    // shown.
    EXPECT_EQ(model.rowCount(), 6);

    ASSERT_TRUE(lib.library().deleteThread(1).ok());
    EXPECT_EQ(model.rowOf(1), -1);
    // A deletion that concerns no row must leave the list as it is.
    ASSERT_TRUE(lib.library().deleteThread(3).ok()); // another starter's
    EXPECT_EQ(ids(model), (QList<qint32>{upper, 10, same, 2, 11}));

    // Emptied, it follows nothing.
    model.clear();
    // The later thread would match the starter shown before, so a model still following the
    // library would gain a row.
    EXPECT_FALSE(model.starter().has_value());
    add(QStringLiteral("late"), QStringLiteral("s"), QStringLiteral("http://x/f"));
    EXPECT_EQ(model.rowCount(), 0);
}

// Threads of one title show their boards, from the first row that shares
// it to the last one left; the order is the titles' own.
TEST_F(ThreadListModelTest, ThreadsOfOneTitleShowTheirBoards)
{
    ThreadListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Added before the starter is shown, so this row is loaded with the list, while the two later
    // ones arrive by following the library.
    const qint32 first = add(QStringLiteral("求助"), QStringLiteral("s"),
                             QStringLiteral("http://bbs.tianya.cn/post-free-77-1.shtml"));
    model.showStarter(&lib.library(), QStringLiteral("s"));
    // Looks the row up on each call, because rows move as threads come and go.
    const auto title = [&](qint32 id) {
        return model.index(model.rowOf(id), ThreadListModel::TitleColumn).data().toString();
    };
    EXPECT_EQ(title(first), QStringLiteral("求助"));
    // Attached after the first fill, so it records just what the later additions change.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    const qint32 second = add(QStringLiteral("求助"), QStringLiteral("s"),
                              QStringLiteral("http://www.tianya.cn/publicforum/content/house/1/78.shtml"));
    const qint32 keyless = add(QStringLiteral("求助"), QStringLiteral("s"), QStringLiteral("http://x/q"));
    // The board comes from the address: "free" from post-free-77-1 and "house" from
    // content/house/1/78.
    EXPECT_EQ(title(first), QStringLiteral("求助（free版）"));
    EXPECT_EQ(title(second), QStringLiteral("求助（house版）"));
    EXPECT_EQ(title(keyless), QStringLiteral("求助")); // an address naming no board
    EXPECT_FALSE(changed.isEmpty()); // the row shown before was told
    EXPECT_EQ(title(1), QStringLiteral("beta"));

    ASSERT_TRUE(lib.library().deleteThread(second).ok());
    // The model has already dropped the row on the library's deletion, so this call also shows
    // that removing an absent thread does no harm.
    model.removeThread(second);
    ASSERT_TRUE(lib.library().deleteThread(keyless).ok());
    model.removeThread(keyless);
    // With one thread of this title left, the board is no longer needed to tell rows apart and
    // disappears.
    EXPECT_EQ(title(first), QStringLiteral("求助"));
}

TEST_F(ThreadListModelTest, ANewLibraryIsFollowedInsteadOfTheOld)
{
    // Declared before the model, so the library outlives the model that follows it.
    ReaderLibrary other;
    ThreadListModel model;
    model.showStarter(&lib.library(), QStringLiteral("s"));
    model.showStarter(&other.library(), QStringLiteral("s"));
    // The new library is empty, so the old one's four rows have to be gone.
    EXPECT_EQ(model.rowCount(), 0);
    // Goes into the old library under the same starter name, which the model must now ignore.
    add(QStringLiteral("in the old library"), QStringLiteral("s"), QStringLiteral("http://x/g"));
    EXPECT_EQ(model.rowCount(), 0);
    // The counterpart: the same starter in the new library does reach the list.
    ASSERT_TRUE(
        other.library().addThread(QStringLiteral("new"), QStringLiteral("s"), QString()).ok());
    EXPECT_EQ(model.rowCount(), 1);
}

} // namespace
