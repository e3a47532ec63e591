#pragma once

#include "import/SavedPage.h"
#include "net/PageSource.h"

#include <QCoreApplication>
#include <QList>

// The pages of one thread as a browser saved them: a download reads them as
// it reads the forum's, without the network. A page not among them is
// missing.
class SavedPageSource : public PageSource
{
    Q_OBJECT
public:
    static QString notSavedText()
    {
        return QCoreApplication::translate("SavedPageSource", "没有保存");
    }

    explicit SavedPageSource(QList<SavedPage> pages, QObject* parent = nullptr);

    void fetch(const QString& address) override;
    void stop() override { ++mRun; }
    std::shared_ptr<HtmlDocument> document() const override { return mDocument; }
    bool refusedLastPage() const override { return mRefused; }

    // The address to start the thread's download at: its first saved page.
    QString firstAddress() const;
    const QList<SavedPage>& pages() const { return mPages; }

private:
    QList<SavedPage> mPages;
    std::shared_ptr<HtmlDocument> mDocument;
    bool mRefused = false;
    int mRun = 0;
};
