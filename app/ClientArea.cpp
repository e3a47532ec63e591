/*
 * Builds the window's white surface and registers its controls with the layout applier under their
 * names in the arrangement. The constructor makes the bars first, then the icons and titles on
 * them, then the lines. Each goes through place(), which asks MainLayout for the container and
 * sets the parent to match. Bars are found again by name through the applier, so a bar has to be
 * placed before anything that stands in it.
 */
#include "app/ClientArea.h"

#include "app/LayoutApplier.h"
#include "app/MainLayout.h"
#include "app/Pictures.h"
#include "app/TitleBar.h"
#include "app/UiFonts.h"

#include <QLabel>

ClientArea::ClientArea(LayoutApplier& applier, QWidget* parent) : QWidget(parent), mApplier(applier)
{
    setObjectName(QStringLiteral("client"));
    setAutoFillBackground(true);
    QPalette surface = palette();
    surface.setColor(QPalette::Window, Qt::white);
    setPalette(surface);

    for (const char* name : {"pBar1", "pBar2", "pBar3", "pBar4"}) {
        auto* bar = new TitleBar(this);
        place(QString::fromLatin1(name), bar);
    }
    TitleBar* bar1 = bar(QStringLiteral("pBar1"));
    TitleBar* bar3 = bar(QStringLiteral("pBar3"));
    TitleBar* bar4 = bar(QStringLiteral("pBar4"));
    TitleBar* bar2 = bar(QStringLiteral("pBar2"));
    // The viewer's bar keeps the grey of its filters; the others show the strip.
    for (TitleBar* painted : {bar1, bar3, bar4})
        painted->setPainted(true);

    picture(QStringLiteral("imgInfo"), bar4, Pictures::infoIcon());
    mFoldArrow = picture(QStringLiteral("ImgUpdown"), bar4, Pictures::foldArrow(0));
    mFoldArrow->setToolTip(QStringLiteral("Hide"));
    titleLabel(QStringLiteral("Label2"), bar4, QStringLiteral("帖子列表"));
    picture(QStringLiteral("ImgCodes"), bar1, Pictures::codesIcon());
    mCodes = titleLabel(QStringLiteral("lblCodes"), bar1, QStringLiteral("#0"));
    titleLabel(QStringLiteral("lblCat"), bar3, QStringLiteral("作者列表"));
    picture(QStringLiteral("imgCode"), bar2, Pictures::codeIcon());
    titleLabel(QStringLiteral("lblTitle2"), bar2, QStringLiteral("帖子浏览"));

    place(QStringLiteral("ln3d(1)"), LayoutApplier::makeLine(this, Qt::white));
    place(QStringLiteral("ln3d(0)"), LayoutApplier::makeLine(this, TitleBar::barColor()));
}

void ClientArea::place(const QString& name, QWidget* widget)
{
    // Built on the first call and shared by the later ones, which only read boxes from it.
    static const MainLayout design;
    const QString container = design.box(name).container;
    // An empty container name means this area; any other must name a bar already placed. bar()
    // gives null for a widget that is not a TitleBar, and a null parent would turn the control
    // into a window of its own.
    QWidget* parent = container.isEmpty() ? this : static_cast<QWidget*>(bar(container));
    if (widget->parentWidget() != parent)
        widget->setParent(parent);
    // A name its maker gave the widget stays; the applier knows it by the arrangement's name
    // either way.
    if (widget->objectName().isEmpty())
        widget->setObjectName(name);
    // setParent hides a widget, so it has to be shown again after the move.
    widget->show();
    mApplier.add(name, widget);
}

TitleBar* ClientArea::bar(const QString& name) const
{
    return qobject_cast<TitleBar*>(mApplier.widget(name));
}

void ClientArea::useBarColours(QWidget* control)
{
    QPalette colours = control->palette();
    colours.setColor(QPalette::Window, TitleBar::barColor());
    colours.setColor(QPalette::WindowText, colours.color(QPalette::HighlightedText));
    control->setPalette(colours);
    // Without a fill of its own the control lets the bar behind it show through.
    control->setAutoFillBackground(false);
}

QLabel* ClientArea::titleLabel(const QString& name, TitleBar* bar, const QString& text)
{
    auto* label = new QLabel(text, bar);
    // The codes label shows thread titles and starter names from web pages.
    label->setTextFormat(Qt::PlainText);
    label->setFont(UiFonts::msSansSerif(8.25, true));
    label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    place(name, label);
    return label;
}

QLabel* ClientArea::picture(const QString& name, TitleBar* bar, const QPixmap& pixmap)
{
    auto* label = new QLabel(bar);
    label->setPixmap(pixmap);
    label->setAttribute(Qt::WA_TranslucentBackground);
    place(name, label);
    return label;
}
