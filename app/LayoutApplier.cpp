/*
 * Carries a computed arrangement onto real widgets and hands measurements back the other way.
 * Widgets are registered by name in one hash; a name without a widget is skipped. The layout works
 * in twips and Qt in pixels, so sizes and positions are converted here at the current dpi. Column
 * widths must be read before the layout is computed, and apply comes last.
 */
#include "app/LayoutApplier.h"

#include "app/MainLayout.h"
#include "app/Pictures.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QTreeView>

namespace {
// Lets callers treat tree and table views alike. A null widget fails both casts, so an
// unregistered list yields null as well.
QHeaderView* columnsOf(QWidget* list)
{
    if (auto* tree = qobject_cast<QTreeView*>(list))
        return tree->header();
    if (auto* table = qobject_cast<QTableView*>(list))
        return table->horizontalHeader();
    return nullptr;
}
} // namespace

void LayoutApplier::add(const QString& name, QWidget* widget)
{
    // A second add under the same name replaces the first. The pointer is kept raw, so the widget
    // must outlive its use here.
    mWidgets.insert(name, widget);
}

int LayoutApplier::scaleWidth(const QWidget& client) const
{
    return Twips::fromPixels(client.width(), mDpi);
}

int LayoutApplier::scaleHeight(const QWidget& client) const
{
    return Twips::fromPixels(client.height(), mDpi);
}

// A twip is 1/1440 inch: at 96 dpi, 1500 twips come to 100 pixels.
QRect LayoutApplier::pixels(int left, int top, int width, int height) const
{
    return QRect(Twips::toPixels(left, mDpi), Twips::toPixels(top, mDpi),
                 Twips::toPixels(width, mDpi), Twips::toPixels(height, mDpi));
}

void LayoutApplier::readColumns(MainLayout& layout) const
{
    QHeaderView* header = columnsOf(mWidgets.value(QStringLiteral("LstV")));
    if (!header)
        return;
    // A header with two columns updates entries 0 and 1 only; the third keeps its earlier value.
    for (int column = 0; column < 3 && column < header->count(); ++column)
        layout.listColumns[size_t(column)] = Twips::fromPixels(header->sectionSize(column), mDpi);
}

void LayoutApplier::apply(const MainLayout& layout, const QStringList& barsToPaint)
{
    const QStringList& names = MainLayout::controlNames();
    for (const QString& name : names) {
        QWidget* widget = mWidgets.value(name);
        if (!widget)
            continue;
        const ControlBox& box = layout.box(name);
        // The widget fits itself to its content here, so the box's width and height are not used.
        if (box.autoSize) {
            widget->adjustSize();
            widget->move(Twips::toPixels(box.left, mDpi), Twips::toPixels(box.top, mDpi));
        } else {
            QRect rect = pixels(box.left, box.top, box.width, box.height);
            // Chinese glyphs need more height than the designed labels gave
            // them; a label grows rather than cut its text.
            if (qobject_cast<QLabel*>(widget))
                rect.setHeight(qMax(rect.height(), widget->sizeHint().height()));
            widget->setGeometry(rect);
        }
        if (!mOwnVisibility.contains(name))
            widget->setVisible(box.visible);
    }
    // Earlier controls lie in front: raise from the back to the front.
    for (auto it = names.crbegin(); it != names.crend(); ++it)
        if (QWidget* widget = mWidgets.value(*it))
            widget->raise();

    // The caption changes after the loop has placed the label, so its size is fitted again to the
    // new text.
    if (auto* title = qobject_cast<QLabel*>(mWidgets.value(QStringLiteral("Label2")))) {
        title->setText(layout.label2Caption);
        title->adjustSize();
    }
    if (QWidget* arrow = mWidgets.value(QStringLiteral("ImgUpdown"))) {
        arrow->setToolTip(layout.updownToolTip);
        if (auto* picture = qobject_cast<QLabel*>(arrow))
            picture->setPixmap(Pictures::foldArrow(layout.updownPicture));
    }
    // Only index 3 is written back; the first three columns keep the widths the user gave them.
    if (QHeaderView* header = columnsOf(mWidgets.value(QStringLiteral("LstV"))))
        if (header->count() > 3)
            header->resizeSection(3, Twips::toPixels(layout.listColumns[3], mDpi));
    for (const QString& bar : barsToPaint)
        if (QWidget* widget = mWidgets.value(bar))
            widget->update();
}

QWidget* LayoutApplier::makeLine(QWidget* parent, const QColor& color)
{
    auto* line = new QWidget(parent);
    // A plain QWidget paints its palette's Window colour only with this set; without it the line
    // would not show its colour.
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, color);
    line->setPalette(palette);
    return line;
}
