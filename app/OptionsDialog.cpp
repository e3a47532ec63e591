#include "app/OptionsDialog.h"

#include "app/DialogButton.h"
#include "widgets/ColourLine.h"
#include "app/LibraryFilePrompt.h"
#include "app/Twips.h"
#include "app/Prompts.h"
#include "app/Settings.h"
#include "app/UiFonts.h"
#include "app/WindowTexts.h"
#include "widgets/FlatPushButton.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

namespace {
// Places a control by its twips.
void place(QWidget* widget, int left, int top, int width, int height, qreal dpi)
{
    widget->setGeometry(Twips::toPixels(left, dpi), Twips::toPixels(top, dpi),
                        Twips::toPixels(width, dpi), Twips::toPixels(height, dpi));
}
} // namespace

OptionsDialog::OptionsDialog(Settings& settings, Prompts& prompts, LibraryFilePrompt& files,
                             QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      mSettings(settings), mPrompts(prompts), mFiles(files)
{
    setObjectName(QStringLiteral("OptionsDialog"));
    setWindowTitle(QStringLiteral("Options"));
    setFont(UiFonts::msSansSerif());
    const qreal dpi = logicalDpiY();
    setFixedSize(Twips::toPixels(6180, dpi), Twips::toPixels(1935, dpi));

    mPathLabel = new QLabel(QStringLiteral("Always load of following database on start-up:"), this);
    mPathLabel->setObjectName(QStringLiteral("pathLabel"));
    mPathLabel->move(Twips::toPixels(270, dpi), Twips::toPixels(180, dpi));
    mPathLabel->adjustSize(); // wider than designed where the font runs wider

    mPath = new QLineEdit(this);
    mPath->setObjectName(QStringLiteral("pathEdit"));
    mPath->setReadOnly(true);
    place(mPath, 270, 420, 4890, 360, dpi);

    auto* browse = new FlatPushButton(QStringLiteral(". . ."), this);
    browse->setFont(UiFonts::msSansSerif());
    browse->setObjectName(QStringLiteral("browseButton"));
    browse->setToolTip(QStringLiteral("Open"));
    // Its dots say nothing to a screen reader: it is named for what it does.
    browse->setAccessibleName(QStringLiteral("Open"));
    mBrowse = browse;
    place(mBrowse, 5235, 405, 570, 390, dpi);

    mTrayOption = new QCheckBox(QStringLiteral("Always minsize to tray"), this);
    mTrayOption->setObjectName(QStringLiteral("trayOption"));
    place(mTrayOption, 300, 915, 4350, 195, dpi);
    mTrayOption->resize(mTrayOption->width(),
                        qMax(mTrayOption->height(), mTrayOption->sizeHint().height()));

    QWidget* grey = makeColourLine(this, QColor(0x80, 0x80, 0x80));
    grey->setObjectName(QStringLiteral("shadowLine"));
    place(grey, 255, 1260, 5820 - 255, 15, dpi);
    QWidget* white = makeColourLine(this, Qt::white);
    white->setObjectName(QStringLiteral("lightLine"));
    place(white, 255, 1275, 5820 - 255, 15, dpi);

    // Beside the buttons, where the dialog has room for it.
    auto* deadlineLabel = new QLabel(QStringLiteral("Page deadline:"), this);
    deadlineLabel->setObjectName(QStringLiteral("deadlineLabel"));
    place(deadlineLabel, 270, 1395, 1275, 345, dpi);
    mDeadline = new QSpinBox(this);
    mDeadline->setObjectName(QStringLiteral("deadlineBox"));
    mDeadline->setRange(Settings::kMinimumPageDeadline, Settings::kMaximumPageDeadline);
    mDeadline->setSuffix(QStringLiteral(" s"));
    mDeadline->setToolTip(QStringLiteral("The longest time a download may spend on one page"));
    place(mDeadline, 1575, 1395, 1200, 345, dpi);
    deadlineLabel->setBuddy(mDeadline);

    mOk = makeDialogButton(QStringLiteral("OK"), this);
    mOk->setObjectName(QStringLiteral("okButton"));
    // Enter anywhere in the dialog is OK, unless another button has the focus.
    mOk->setDefault(true);
    place(mOk, 3600, 1395, 1065, 345, dpi);
    mCancel = makeDialogButton(QStringLiteral("Cancel"), this);
    mCancel->setObjectName(QStringLiteral("cancelButton"));
    place(mCancel, 4785, 1395, 1065, 345, dpi);

    mWebPictures = new QCheckBox(QStringLiteral("Load pictures from the web"), this);
    mWebPictures->setObjectName(QStringLiteral("webPicturesOption"));
    addOptionRow(mWebPictures, mTrayOption, dpi);
    mKeepPictures = new QCheckBox(QStringLiteral("Keep pictures with the posts"), this);
    mKeepPictures->setObjectName(QStringLiteral("keepPicturesOption"));
    addOptionRow(mKeepPictures, mWebPictures, dpi);

    connect(mBrowse, &QPushButton::clicked, this, &OptionsDialog::choosePath);
    connect(mOk, &QPushButton::clicked, this, &OptionsDialog::save);
    connect(mCancel, &QPushButton::clicked, this, &QDialog::reject);
    load();
}

void OptionsDialog::addOptionRow(QCheckBox* option, QWidget* above, qreal dpi)
{
    const int gap = Twips::toPixels(60, dpi);
    const int below = above->geometry().bottom();
    place(option, 300, 0, 4350, 195, dpi);
    option->setGeometry(option->x(), below + gap, option->width(),
                        qMax(option->height(), option->sizeHint().height()));
    const int row = option->height() + gap;
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (child != option && child->y() > below)
            child->move(child->x(), child->y() + row);
    }
    setFixedSize(width(), height() + row);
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
    const QString chosen = mFiles.ask(QStringLiteral("Open"), false);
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
        mPrompts.message(QStringLiteral("The options could not be saved."), WindowTexts::kCaption,
                         Prompts::Icon::Exclamation);
        return;
    }
    accept();
}
