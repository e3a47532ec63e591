#include "app/OptionsDialog.h"

#include "app/DialogButton.h"
#include "app/LibraryFilePrompt.h"
#include "app/Prompts.h"
#include "app/Settings.h"
#include "app/UiFonts.h"
#include "app/WindowTexts.h"
#include "widgets/ColourLine.h"
#include "widgets/FlatPushButton.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
// The engraved separator: a grey line with a white one under it.
QWidget* engravedLine(QWidget* parent)
{
    auto* pair = new QWidget(parent);
    pair->setObjectName(QStringLiteral("separator"));
    auto* lines = new QVBoxLayout(pair);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(0);
    QWidget* grey = makeColourLine(pair, QColor(0x80, 0x80, 0x80));
    grey->setObjectName(QStringLiteral("shadowLine"));
    QWidget* white = makeColourLine(pair, Qt::white);
    white->setObjectName(QStringLiteral("lightLine"));
    for (QWidget* line : {grey, white}) {
        line->setFixedHeight(1);
        lines->addWidget(line);
    }
    return pair;
}
} // namespace

OptionsDialog::OptionsDialog(Settings& settings, Prompts& prompts, LibraryFilePrompt& files,
                             QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      mSettings(settings), mPrompts(prompts), mFiles(files)
{
    setObjectName(QStringLiteral("OptionsDialog"));
    setWindowTitle(tr("选项"));
    setFont(UiFonts::msSansSerif());
    makeControls();
    layOut();

    connect(mBrowse, &QPushButton::clicked, this, &OptionsDialog::choosePath);
    connect(mOk, &QPushButton::clicked, this, &OptionsDialog::save);
    connect(mCancel, &QPushButton::clicked, this, &QDialog::reject);
    load();
}

// Made in the order a user reads them, which is also the order Tab takes.
void OptionsDialog::makeControls()
{
    mPathLabel = new QLabel(tr("启动时打开这个帖子库(&L)："), this);
    mPathLabel->setObjectName(QStringLiteral("pathLabel"));
    mPath = new QLineEdit(this);
    mPath->setObjectName(QStringLiteral("pathEdit"));
    mPath->setReadOnly(true);
    // Room for a path of some length however narrow the dialog is made.
    mPath->setMinimumWidth(UiFonts::letterWidths(*mPath, 30));

    auto* browse = new FlatPushButton(QStringLiteral(". . ."), this);
    browse->setFont(UiFonts::msSansSerif());
    browse->setObjectName(QStringLiteral("browseButton"));
    browse->setToolTip(tr("选择帖子库"));
    // Its dots say nothing to a screen reader: it is named for what it does.
    browse->setAccessibleName(tr("选择帖子库"));
    mBrowse = browse;

    mTrayOption = new QCheckBox(tr("最小化到通知区域(&M)"), this);
    mTrayOption->setObjectName(QStringLiteral("trayOption"));
    mWebPictures = new QCheckBox(tr("从网上载入帖子中的图片(&W)"), this);
    mWebPictures->setObjectName(QStringLiteral("webPicturesOption"));
    mKeepPictures = new QCheckBox(tr("把图片和帖子一起保存(&K)"), this);
    mKeepPictures->setObjectName(QStringLiteral("keepPicturesOption"));

    mDeadlineLabel = new QLabel(tr("每页最长下载时间(&D)："), this);
    mDeadlineLabel->setObjectName(QStringLiteral("deadlineLabel"));
    mDeadline = new QSpinBox(this);
    mDeadline->setObjectName(QStringLiteral("deadlineBox"));
    mDeadline->setRange(Settings::kMinimumPageDeadline, Settings::kMaximumPageDeadline);
    mDeadline->setSuffix(tr(" 秒"));
    mDeadline->setToolTip(tr("下载一页最多用的时间"));
    mDeadlineLabel->setBuddy(mDeadline);

    mOk = makeDialogButton(tr("确定"), this);
    mOk->setObjectName(QStringLiteral("okButton"));
    // Enter anywhere in the dialog is OK, unless another button has the focus.
    mOk->setDefault(true);
    mCancel = makeDialogButton(tr("取消"), this);
    mCancel->setObjectName(QStringLiteral("cancelButton"));
}

// The path with its button, the options one under the other, the engraved
// line, and the page deadline on the row of the buttons, which keep their
// order (OK, then Cancel) on every desktop.
void OptionsDialog::layOut()
{
    auto* column = new QVBoxLayout(this);
    column->addWidget(mPathLabel);
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(mPath, 1);
    pathRow->addWidget(mBrowse);
    column->addLayout(pathRow);
    for (QWidget* option : {mTrayOption, mWebPictures, mKeepPictures})
        column->addWidget(option);
    column->addStretch(1);
    column->addWidget(engravedLine(this));
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addWidget(mDeadlineLabel);
    buttonRow->addWidget(mDeadline);
    buttonRow->addStretch(1);
    buttonRow->addWidget(mOk);
    buttonRow->addWidget(mCancel);
    column->addLayout(buttonRow);
    // It opens as wide as it was designed, with room for a longer path.
    resize(qMax(sizeHint().width(), UiFonts::letterWidths(*this, 80)), sizeHint().height());
}

QString OptionsDialog::defaultPath()
{
    return Settings::inDefaultFolder(QStringLiteral("memobox.mdb"));
}

void OptionsDialog::load()
{
    setWindowIcon(QIcon());
    mPath->setText(mSettings.dbPath(defaultPath()));
    mTrayOption->setChecked(mSettings.minsize().trimmed().toInt() == 1);
    mDeadline->setValue(mSettings.pageDeadline());
    mWebPictures->setChecked(mSettings.webPictures());
    mKeepPictures->setChecked(mSettings.keepPictures());
}

void OptionsDialog::choosePath()
{
    const QString chosen = mFiles.ask(tr("选择帖子库"), false);
    if (!chosen.isEmpty())
        mPath->setText(chosen);
}

void OptionsDialog::save()
{
    mSettings.setDbPath(mPath->text());
    mSettings.setMinsize(mTrayOption->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    mSettings.setPageDeadline(mDeadline->value());
    mSettings.setWebPictures(mWebPictures->isChecked());
    mSettings.setKeepPictures(mKeepPictures->isChecked());
    // A store that cannot be written would lose the choice without a word:
    // say so and keep the dialog open.
    if (!mSettings.saved()) {
        mPrompts.message(tr("选项没有保存。"), WindowTexts::kCaption,
                         Prompts::Icon::Exclamation);
        return;
    }
    accept();
}
