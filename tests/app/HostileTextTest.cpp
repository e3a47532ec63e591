// Titles, names and post texts that look like markup, shown by the window
// and its search: every label and tool tip shows their characters as they
// are written, and showing a tool tip reads no local file.
#include "support/ReadWatchdog.h"
#include "support/ShownAsText.h"
#include "support/WindowHarness.h"

#include "app/AuthorTreeModel.h"
#include "app/ReaderSelection.h"
#include "app/SearchDialog.h"
#include "app/StatusPane.h"
#include "store/Database.h"
#include "store/Library.h"
#include "widgets/ElidedLabel.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QToolTip>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

struct Hostile
{
    const char* name;
    QString text;
};

// Texts a page could carry as a title, a name or a post's text. Rendered as
// markup, the pictures would read a device without end or wait on a pipe.
QList<Hostile> hostileTexts(const QString& pipe)
{
    return {
        {"picture", QStringLiteral("<img src=/dev/zero>")},
        {"file address", QStringLiteral("<img src=\"file:///dev/zero\">")},
        {"bold", QStringLiteral("<b>x</b>")},
        {"escaped", QStringLiteral("&lt;img src=/dev/zero&gt;")},
        {"pipe", QStringLiteral("<img src=%1>").arg(pipe)},
        // As long as a title or a post's header may be.
        {"long", QStringLiteral("<img src=/dev/zero>") + QStringLiteral("<b>长</b>").repeated(25)},
    };
}

const QString kSearchWords = QStringLiteral("西湖美景");

// A library of one thread per hostile text: the text is the thread's title,
// its starter's name and the author of its post, whose text, as a reader
// sees it, is the hostile text and words to search for.
struct HostileWindow : WindowHarness
{
    HostileWindow() : pipe(dir.path(QStringLiteral("pipe"))), texts(hostileTexts(pipe))
    {
        pipeMade = ::mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0;
        const std::unique_ptr<Library> filling = Library::open(library);
        Database& db = filling->database();
        for (qsizetype i = 0; i < texts.size(); ++i) {
            const QString& text = texts.at(i).text;
            db.execute(
                QStringLiteral(
                    "INSERT INTO tblTopics (FTitle, CatID, FAuthor, Furl) VALUES (?, 0, ?, ?)"),
                {text, text,
                 QStringLiteral("http://www.tianya.cn/publicforum/content/free/1/%1.shtml")
                     .arg(i + 1)});
            const qint64 topic = db.lastInsertId();
            db.execute(
                QStringLiteral(
                    "INSERT INTO tblArticles (FPostTitle, FPostContent, TopicID, FPosturl, FRead) "
                    "VALUES (?, ?, ?, '1', 0)"),
                {QStringLiteral("作者：%1　回复日期：2010-1-1 10:00:00 回复").arg(text),
                 text.toHtmlEscaped() + QStringLiteral("　") + kSearchWords, topic});
        }
    }

    SearchDialog& dialog()
    {
        return *window->findChild<SearchDialog*>(QStringLiteral("searchDialog"));
    }

    const QString pipe;
    const QList<Hostile> texts;
    bool pipeMade = false;
};

// Every index of a model, depth first.
QModelIndexList allIndexes(const QAbstractItemModel& model,
                           const QModelIndex& parent = QModelIndex())
{
    QModelIndexList indexes;
    for (int row = 0; row < model.rowCount(parent); ++row) {
        for (int column = 0; column < model.columnCount(parent); ++column) {
            const QModelIndex index = model.index(row, column, parent);
            indexes.append(index);
            if (column == 0)
                indexes.append(allIndexes(model, index));
        }
    }
    return indexes;
}

QList<QWidget*> widgetsOf(QWidget& top)
{
    QList<QWidget*> widgets = top.findChildren<QWidget*>();
    widgets.prepend(&top);
    return widgets;
}

// The tool tips under top: the widgets' and their item views' items'.
QStringList toolTipsOf(QWidget& top)
{
    QStringList tips;
    for (QWidget* widget : widgetsOf(top)) {
        tips.append(widget->toolTip());
        if (auto* view = qobject_cast<QAbstractItemView*>(widget); view && view->model())
            for (const QModelIndex& index : allIndexes(*view->model()))
                tips.append(index.data(Qt::ToolTipRole).toString());
    }
    tips.removeAll(QString());
    return tips;
}

// The tags of a tool tip Qt shows as markup, but for the paragraph that keeps
// the text's spaces and line breaks.
QStringList tagsBeyondAParagraph(const QString& tip)
{
    QStringList tags;
    if (!Qt::mightBeRichText(tip))
        return tags;
    static const QRegularExpression tag(QStringLiteral("<[^>]*>?"));
    for (const QRegularExpressionMatch& match : tag.globalMatch(tip)) {
        const QString found = match.captured();
        if (found != QLatin1String("<p style=\"white-space:pre-wrap\">") &&
            found != QLatin1String("</p>"))
            tags.append(found);
    }
    return tags;
}

// Every label under top shows its text as written; no tool tip holds markup
// of its own or shows a picture.
void expectEverythingShownAsWritten(QWidget& top)
{
    for (QLabel* label : top.findChildren<QLabel*>()) {
        // The tip on show is a label of its own, checked as a tip.
        if (label->inherits("QTipLabel"))
            continue;
        EXPECT_EQ(shownLabelText(*label).toStdString(), label->text().toStdString())
            << label->objectName().toStdString();
    }
    for (const QString& tip : toolTipsOf(top)) {
        EXPECT_EQ(tagsBeyondAParagraph(tip), QStringList()) << tip.left(300).toStdString();
        EXPECT_FALSE(shownTipText(tip).contains(QChar(0xFFFC))) << tip.left(300).toStdString();
    }
}

void hover(QWidget* target, const QPoint& at)
{
    QHelpEvent event(QEvent::ToolTip, at, target->mapToGlobal(at));
    QCoreApplication::sendEvent(target, &event);
}

// Shows each tool tip under top as a user's pointer resting there would:
// at every widget that has one, and at every item its item views show.
void hoverEveryTip(QWidget& top)
{
    for (QWidget* widget : widgetsOf(top)) {
        if (!widget->toolTip().isEmpty())
            hover(widget, widget->rect().center());
        auto* view = qobject_cast<QAbstractItemView*>(widget);
        if (!view || !view->model() || !view->isVisible())
            continue;
        for (const QModelIndex& index : allIndexes(*view->model())) {
            view->scrollTo(index);
            const QRect rect = view->visualRect(index);
            if (rect.intersects(view->viewport()->rect()))
                hover(view->viewport(), rect.center());
        }
    }
    QToolTip::hideText();
}

// Hovers every tip under top, watched: the tips must be shown well within
// the time and memory a test may take, without waiting on the pipe.
void expectHoveringIsHarmless(QWidget& top, const QString& pipe)
{
    const ReadWatchdog watchdog({pipe});
    hoverEveryTip(top);
    EXPECT_FALSE(watchdog.outlasted())
        << "showing the tool tips waited on the pipe, or took longer than any should";
    EXPECT_LT(watchdog.peakGrowth(), qint64(500) << 20);
}

} // namespace

TEST(HostileTextTest, TheWindowShowsTitlesAndNamesAsWritten)
{
    HostileWindow h;
    ASSERT_TRUE(h.pipeMade);
    ASSERT_TRUE(h.start());
    ReaderSelection& selection = h.window->selection();
    auto* panel = h.window->findChild<QLabel*>(QStringLiteral("panel1"));
    ASSERT_TRUE(panel);
    for (const Hostile& hostile : h.texts) {
        SCOPED_TRACE(hostile.name);
        const QModelIndex node = selection.authorTree().starterIndex(hostile.text);
        ASSERT_TRUE(node.isValid());
        selection.selectStarter(node.row());
        const ElidedLabel& summary = h.window->summary();
        EXPECT_TRUE(shownLabelText(summary).contains(hostile.text));
        EXPECT_TRUE(tipShowsAsWritten(summary.toolTip(), summary.text()))
            << summary.toolTip().left(200).toStdString();
        expectEverythingShownAsWritten(*h.window);
        expectHoveringIsHarmless(*h.window, h.pipe);

        selection.selectThread(0);
        ASSERT_EQ(h.window->statusPane().panelText(1), hostile.text);
        EXPECT_TRUE(shownLabelText(*panel).startsWith(hostile.text.left(100)));
        EXPECT_TRUE(tipShowsAsWritten(panel->toolTip(), hostile.text))
            << panel->toolTip().left(200).toStdString();
        expectEverythingShownAsWritten(*h.window);
        expectHoveringIsHarmless(*h.window, h.pipe);
    }
}

TEST(HostileTextTest, TheSearchShowsTitlesNamesPostTextsAndTheSearchTextAsWritten)
{
    HostileWindow h;
    ASSERT_TRUE(h.pipeMade);
    ASSERT_TRUE(h.start());
    h.actions().searchAction->trigger();
    SearchDialog& dialog = h.dialog();
    ASSERT_TRUE(dialog.isVisible());
    QTreeWidget& results = *dialog.resultList();

    dialog.textEdit()->setText(kSearchWords);
    dialog.search();
    ASSERT_EQ(results.topLevelItemCount(), h.texts.size());
    for (const Hostile& hostile : h.texts) {
        SCOPED_TRACE(hostile.name);
        const QList<QTreeWidgetItem*> rows = results.findItems(hostile.text, Qt::MatchExactly, 0);
        ASSERT_EQ(rows.size(), 1);
        const QTreeWidgetItem& row = *rows.constFirst();
        EXPECT_EQ(row.text(1), hostile.text);
        EXPECT_TRUE(tipShowsAsWritten(row.toolTip(0), hostile.text))
            << row.toolTip(0).left(200).toStdString();
        EXPECT_TRUE(tipShowsAsWritten(row.toolTip(1), hostile.text))
            << row.toolTip(1).left(200).toStdString();
        // The text before the words found: the post's, or its end after "…".
        const QString shown = shownTipText(row.toolTip(2));
        const QString found = QStringLiteral("　") + kSearchWords;
        ASSERT_TRUE(shown.endsWith(found)) << shown.toStdString();
        QString before = shown.chopped(found.size());
        if (before.startsWith(QStringLiteral("…")))
            before.remove(0, 1);
        EXPECT_GE(before.size(), 8);
        EXPECT_TRUE(hostile.text.endsWith(before)) << shown.toStdString();
    }
    expectEverythingShownAsWritten(dialog);
    expectHoveringIsHarmless(dialog, h.pipe);

    // The summary repeats a search text that finds nothing.
    QLabel& summary = *dialog.summaryLabel();
    for (const Hostile& hostile : h.texts) {
        SCOPED_TRACE(hostile.name);
        const QString query = hostile.text.left(200) + QStringLiteral("不在帖子里");
        dialog.textEdit()->setText(query);
        dialog.search();
        ASSERT_EQ(results.topLevelItemCount(), 0);
        EXPECT_TRUE(shownLabelText(summary).contains(query)) << summary.text().toStdString();
        expectEverythingShownAsWritten(dialog);
        expectHoveringIsHarmless(dialog, h.pipe);
    }
}
