#pragma once

#include "app/ReaderActions.h"
#include "app/Shell.h"

#include <QStringList>

// Stands in for the reader: records every call and does what the commands
// rely on afterwards (a tree click fills the list, an item click selects the
// thread).
class FakeReader : public ReaderActions
{
public:
    explicit FakeReader(Shell& shell) : mShell(shell) {}

    void SelectAuthorNode(int index) override;
    void SelectThreadItem(int index) override;
    void AutoSizeColumns() override { calls.append(QStringLiteral("AutoSizeColumns")); }
    void TreeClick() override;
    void SaveArticlesPage(qint32 topicId, const QString& author, bool showAll,
                          bool withStarter) override;
    QString BuildArticlesPage(qint32, const QString&, bool, bool) override { return QString(); }

    // Selects and clicks without recording, as the user would.
    void clickNode(int index);
    void clickItem(int index);

    QStringList calls;

private:
    void treeClick();
    void itemClick(int index);

    Shell& mShell;
};
