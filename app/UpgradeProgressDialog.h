#pragma once

#include <QCoreApplication>

#include <QPointer>
#include <QProgressDialog>

class QWidget;

// The progress of bringing an older library up to date as it opens (every
// post is indexed for the search once). Shown only when there is such work.
class UpgradeProgressDialog
{
    Q_DECLARE_TR_FUNCTIONS(UpgradeProgressDialog)
public:
    static QString text() { return tr("正在为帖子库建立搜索索引，请稍候……"); }

    explicit UpgradeProgressDialog(QWidget* parent) : mParent(parent) {}
    ~UpgradeProgressDialog();

    // Posts done of total; the dialog appears with the first report and goes
    // once all are done.
    void report(qint64 done, qint64 total);

private:
    QWidget* mParent;
    QPointer<QProgressDialog> mDialog;
    int mShownPermille = -1;
};
