#include "app/AboutDialog.h"

#include "app/DialogButton.h"
#include "widgets/ColourLine.h"
#include "app/Twips.h"
#include "app/UiFonts.h"
#include "widgets/FlatPushButton.h"

#include <QIcon>
#include <QLabel>

namespace {
QLabel* label(QWidget* parent, const char* name, const QString& text, const QFont& font,
              const QColor& color, int left, int top, qreal dpi)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setFont(font);
    QPalette palette = l->palette();
    palette.setColor(QPalette::WindowText, color);
    l->setPalette(palette);
    l->move(Twips::toPixels(left, dpi), Twips::toPixels(top, dpi));
    l->adjustSize();
    return l;
}
} // namespace

AboutDialog::AboutDialog(const QIcon& logo, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("AboutDialog"));
    setWindowTitle(QStringLiteral("About"));
    setWindowIcon(QIcon());
    setFont(UiFonts::msSansSerif());
    const qreal dpi = logicalDpiY();
    setFixedSize(Twips::toPixels(4380, dpi), Twips::toPixels(2160, dpi));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);

    mLogo = new QLabel(this);
    mLogo->setObjectName(QStringLiteral("logo"));
    mLogo->setGeometry(Twips::toPixels(105, dpi), Twips::toPixels(135, dpi),
                       Twips::toPixels(525, dpi), Twips::toPixels(465, dpi));
    mLogo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    mLogo->setPixmap(logo.pixmap(QSize(32, 32)));

    label(this, "programName", QStringLiteral("Velmora"), UiFonts::arial(11.25, true), Qt::black,
          735, 210, dpi);
    label(this, "version", QStringLiteral("V1.0"), UiFonts::arial(11.25, true),
          QColor(58, 110, 165), 2535, 225, dpi);

    auto* description = new QLabel(
        QStringLiteral("The perfect solution for organising your tianya articles."), this);
    description->setObjectName(QStringLiteral("description"));
    description->setWordWrap(true);
    description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    description->setGeometry(Twips::toPixels(825, dpi), Twips::toPixels(585, dpi),
                             Twips::toPixels(3285, dpi), Twips::toPixels(495, dpi));
    description->resize(
        description->width(),
        qMax(description->height(), description->heightForWidth(description->width())));

    QWidget* line = makeColourLine(this, QColor(0xC0, 0xC0, 0xC0));
    line->setObjectName(QStringLiteral("separator"));
    line->setGeometry(Twips::toPixels(60, dpi), Twips::toPixels(1470, dpi),
                      Twips::toPixels(4305 - 60, dpi), 1);

    QLabel* credit = label(this, "credit", kCredit, UiFonts::arial(8.25, false, true),
                           QColor(0x40, 0x40, 0x40), 60, 1860, dpi);
    credit->setProperty("tag", kCreditAddress);

    mOk = makeDialogButton(QStringLiteral("OK"), this);
    mOk->setObjectName(QStringLiteral("okButton"));
    mOk->setDefault(true);
    mOk->setGeometry(Twips::toPixels(3345, dpi), Twips::toPixels(1710, dpi),
                     Twips::toPixels(915, dpi), Twips::toPixels(345, dpi));
    connect(mOk, &QPushButton::clicked, this, &QDialog::accept);
}
