#include "app/AboutDialog.h"

#include "app/DialogButton.h"
#include "app/UiFonts.h"
#include "widgets/ColourLine.h"
#include "widgets/FlatPushButton.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QVBoxLayout>

namespace {
QLabel* label(QWidget* parent, const char* name, const QString& text, const QFont& font,
              const QColor& color)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setFont(font);
    QPalette palette = l->palette();
    palette.setColor(QPalette::WindowText, color);
    l->setPalette(palette);
    return l;
}
} // namespace

// The logo left of the name, the version and the description; a light line;
// the credit line at the left of the OK button.
AboutDialog::AboutDialog(const QIcon& logo, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("AboutDialog"));
    setWindowTitle(tr("关于"));
    setWindowIcon(QIcon());
    setFont(UiFonts::msSansSerif());
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);

    mLogo = new QLabel(this);
    mLogo->setObjectName(QStringLiteral("logo"));
    mLogo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    mLogo->setPixmap(logo.pixmap(QSize(32, 32)));

    QLabel* name = label(this, "programName", QStringLiteral("Velmora"),
                         UiFonts::arial(11.25, true), Qt::black);
    QLabel* version = label(this, "version", QStringLiteral("V1.0"), UiFonts::arial(11.25, true),
                            QColor(58, 110, 165));
    auto* description = new QLabel(
        tr("下载天涯帖子，整理成帖子库，离线阅读。"), this);
    description->setObjectName(QStringLiteral("description"));
    description->setWordWrap(true);
    description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Wrapped, but not into a column of single words; as high as its lines
    // at its narrowest, which the dialog's smallest size must leave it.
    description->setMinimumWidth(UiFonts::letterWidths(*description, 30));
    description->setMinimumHeight(description->heightForWidth(description->minimumWidth()));

    QWidget* line = makeColourLine(this, QColor(0xC0, 0xC0, 0xC0));
    line->setObjectName(QStringLiteral("separator"));
    line->setFixedHeight(1);

    QLabel* credit = label(this, "credit", kCredit, UiFonts::arial(8.25, false, true),
                           QColor(0x40, 0x40, 0x40));

    mOk = makeDialogButton(tr("确定"), this);
    mOk->setObjectName(QStringLiteral("okButton"));
    mOk->setDefault(true);
    connect(mOk, &QPushButton::clicked, this, &QDialog::accept);

    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(name);
    titleRow->addSpacing(UiFonts::letterWidths(*name, 4));
    titleRow->addWidget(version);
    titleRow->addStretch(1);
    auto* texts = new QVBoxLayout;
    texts->addLayout(titleRow);
    texts->addWidget(description);
    auto* head = new QHBoxLayout;
    head->addWidget(mLogo, 0, Qt::AlignTop);
    head->addLayout(texts, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(credit, 0, Qt::AlignBottom);
    bottom->addStretch(1);
    bottom->addWidget(mOk);

    auto* column = new QVBoxLayout(this);
    column->addLayout(head);
    column->addStretch(1);
    column->addWidget(line);
    column->addLayout(bottom);
}
