#include "app/UpgradeProgressDialog.h"

#include "app/WindowTexts.h"


UpgradeProgressDialog::~UpgradeProgressDialog()
{
    delete mDialog;
}

void UpgradeProgressDialog::report(qint64 done, qint64 total)
{
    if (total <= 0 || done >= total) {
        delete mDialog;
        mShownPermille = -1;
        return;
    }
    if (!mDialog) {
        mDialog = new QProgressDialog(text(), QString(), 0, 1000, mParent);
        mDialog->setObjectName(QStringLiteral("upgradeProgress"));
        mDialog->setWindowTitle(WindowTexts::kCaption);
        mDialog->setWindowModality(Qt::ApplicationModal);
        mDialog->setMinimumDuration(0);
        mDialog->setAutoClose(false);
        mDialog->setAutoReset(false);
        mDialog->show();
    }
    const int permille = int(done * 1000 / total);
    if (permille == mShownPermille)
        return;
    mShownPermille = permille;
    mDialog->setLabelText(text() + QStringLiteral("\n%1 / %2").arg(done).arg(total));
    // The opening holds this thread until every post is indexed; a modal
    // progress dialog paints itself on each new value meanwhile.
    mDialog->setValue(permille);
}
