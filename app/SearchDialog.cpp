/*
 * Searches the stored posts and lists the hits. Enter in either text box, or the button, leads to
 * search(), which builds a request from the text, thread and author boxes, fills the result tree
 * and puts the outcome in the summary line. Each row carries its thread and post ids as item data,
 * so activating one lets choose() announce them by postChosen without a separate list of hits. The
 * library is asked of the session at each search, since none may be open.
 */
#include "app/SearchDialog.h"

#include "app/LibrarySession.h"
#include "store/Library.h"
#include "widgets/PlainToolTip.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

enum Column { Title, Author, Text };
constexpr int kPostRole = Qt::UserRole;
constexpr int kThreadRole = Qt::UserRole + 1;

// The text around the match, the match between 【】 as the companion shows it.
QString markedSnippet(const SearchHit& hit)
{
    // The closing mark goes in first, because inserting the opening one would shift the end of the
    // match. With "abcdef", start 2 and length 2, the text becomes "abcd】ef" and then "ab【cd】ef".
    // Whitespace is collapsed last, as doing so earlier could make both offsets wrong.
    QString text = hit.snippet;
    text.insert(hit.matchStart + hit.matchLength, QStringLiteral("】"));
    text.insert(hit.matchStart, QStringLiteral("【"));
    return text.simplified();
}

} // namespace

SearchDialog::SearchDialog(LibrarySession& session, QWidget* parent)
    : QDialog(parent), mSession(session), mText(new QLineEdit), mThread(new QComboBox),
      mAuthor(new QLineEdit), mResults(new QTreeWidget), mSummary(new QLabel)
{
    setObjectName(QStringLiteral("searchDialog"));
    // A window beside the main window, not one held over it.
    setWindowFlags(Qt::Window);
    mThread->setObjectName(QStringLiteral("searchThread"));
    // Entry 0 stays for good and carries thread id 0, meaning no limit to one thread; entry 1
    // exists only while a thread is chosen.
    mThread->addItem(tr("所有帖子"), 0);
    mAuthor->setObjectName(QStringLiteral("searchAuthor"));
    mAuthor->setPlaceholderText(tr("作者（不填则为所有作者）"));
    mAuthor->setClearButtonEnabled(true);
    // The dialog must see Escape before the boxes do, so that eventFilter() can empty a box
    // instead of letting the window close.
    for (QLineEdit* box : {mText, mAuthor})
        box->installEventFilter(this);
    setWindowTitle(caption());
    mText->setObjectName(QStringLiteral("searchEdit"));
    mText->setPlaceholderText(tr("要找的文字（至少两个字）"));
    mText->setClearButtonEnabled(true);
    auto* find = new QPushButton(tr("搜索"));
    find->setObjectName(QStringLiteral("searchButton"));
    // A QDialog presses an auto-default button on Enter, which would search a second time after
    // the box's own returnPressed.
    find->setAutoDefault(false);
    mResults->setObjectName(QStringLiteral("searchResults"));
    mResults->setHeaderLabels({tr("帖子"), tr("作者"), tr("内容")});
    mResults->setRootIsDecorated(false);
    mResults->setUniformRowHeights(true);
    mResults->setAllColumnsShowFocus(true);
    mResults->header()->setStretchLastSection(true);
    mResults->setColumnWidth(Title, 200);
    mResults->setColumnWidth(Author, 100);
    mSummary->setObjectName(QStringLiteral("searchSummary"));
    // The summary repeats the search text, which may look like markup.
    mSummary->setTextFormat(Qt::PlainText);

    auto* row = new QHBoxLayout;
    row->addWidget(mText, 1);
    row->addWidget(find);
    auto* filters = new QHBoxLayout;
    auto* where = new QLabel(tr("范围(&R)："));
    where->setBuddy(mThread);
    auto* who = new QLabel(tr("作者(&A)："));
    who->setBuddy(mAuthor);
    filters->addWidget(where);
    filters->addWidget(mThread, 1);
    filters->addWidget(who);
    filters->addWidget(mAuthor, 1);
    // The widgets were made without a parent; placing them in this dialog's layout makes them its
    // children, which it then deletes.
    auto* column = new QVBoxLayout(this);
    column->addLayout(row);
    column->addLayout(filters);
    column->addWidget(mResults, 1);
    column->addWidget(mSummary);
    resize(720, 420);

    connect(mText, &QLineEdit::returnPressed, this, &SearchDialog::search);
    connect(mAuthor, &QLineEdit::returnPressed, this, &SearchDialog::search);
    connect(find, &QPushButton::clicked, this, &SearchDialog::search);
    connect(mResults, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) { choose(item); });
}

void SearchDialog::showForSearch()
{
    show();
    raise();
    activateWindow();
    mText->setFocus();
    mText->selectAll();
}

void SearchDialog::search()
{
    // Cleared before any check, so that no early return leaves old hits beside a new message.
    mResults->clear();
    Library* library = mSession.library();
    if (!library) {
        mSummary->setText(tr("没有打开帖子库。"));
        return;
    }
    SearchRequest request;
    request.text = mText->text().trimmed();
    request.threadId = mThread->currentData().toInt();
    request.author = mAuthor->text().trimmed();
    request.limit = kLimit;
    const StoreResult<SearchResults> found = library->search(request);
    if (!found.ok()) {
        // A text that is too short gets the dialog's own wording; other errors show the store's
        // message.
        mSummary->setText(found.error.kind == StoreError::Kind::TooShort ? tooShort() : found.error.message);
        return;
    }
    QList<QTreeWidgetItem*> items;
    for (const SearchHit& hit : found.value.hits) {
        auto* item = new QTreeWidgetItem({hit.title, hit.author, markedSnippet(hit)});
        // Both ids sit on the Title column, where choose() reads them whichever column was
        // activated.
        item->setData(Title, kPostRole, hit.postId);
        item->setData(Title, kThreadRole, hit.threadId);
        // Columns narrower than a long title or name show it whole on hover.
        item->setToolTip(Title, plainToolTip(hit.title));
        item->setToolTip(Author, plainToolTip(hit.author));
        item->setToolTip(Text, plainToolTip(hit.snippet));
        items.append(item);
    }
    mResults->addTopLevelItems(items);
    if (items.isEmpty()) {
        mSummary->setText(tr("没有找到含“%1”的帖子。").arg(request.text));
        return;
    }
    mResults->setCurrentItem(items.constFirst());
    // more tells that hits were left out, so the text names the limit, 500, instead of a total
    // that would be wrong.
    mSummary->setText(found.value.more
                          ? tr("找到的帖子超过 %1 个，只列出前 %1 个；请输入更长的文字。").arg(kLimit)
                          : tr("找到 %1 个帖子。双击一个帖子，在浏览区中显示它。").arg(items.size()));
}

void SearchDialog::setChosenThread(qint32 threadId, const QString& title)
{
    // The choice stays on "this thread" when another thread is chosen.
    const bool inThread = mThread->currentIndex() == 1;
    while (mThread->count() > 1)
        mThread->removeItem(1);
    if (threadId == 0)
        return;
    mThread->addItem(tr("只在“%1”中").arg(title), threadId);
    mThread->setItemData(1, plainToolTip(title), Qt::ToolTipRole);
    if (inThread)
        mThread->setCurrentIndex(1);
}

bool SearchDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true consumes the key, so the first Escape empties the box and the next one,
    // finding it empty, goes on to the dialog and closes it.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        auto* box = qobject_cast<QLineEdit*>(watched);
        if (box && !box->text().isEmpty()) {
            box->clear();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void SearchDialog::choose(QTreeWidgetItem* item)
{
    if (!item)
        return;
    emit postChosen(item->data(Title, kThreadRole).toInt(), item->data(Title, kPostRole).toLongLong());
}
