#pragma once

#include <QHash>
#include <QPixmap>
#include <QSet>
#include <QString>

class MainLayout;
class QWidget;

// Copies a computed arrangement onto the window's real widgets: places and
// sizes (twips to pixels at the screen's logical dpi), shown or hidden,
// stacking order, the thread-list title, the fold arrow's picture and tip,
// and the width of the thread list's fourth column. Controls that were not
// added are left alone. A control inside a bar must be a child of that bar's
// widget; its place is taken relative to the bar.
class LayoutApplier
{
public:
    explicit LayoutApplier(qreal logicalDpi = 96.0) : mDpi(logicalDpi) {}

    void setDpi(qreal logicalDpi) { mDpi = logicalDpi; }
    qreal dpi() const { return mDpi; }

    // Adds the widget that stands for a control of MainLayout::controlNames().
    void add(const QString& name, QWidget* widget);
    QWidget* widget(const QString& name) const { return mWidgets.value(name); }
    // The control shows and hides itself (the progress bar during a
    // download): the pass places it but leaves its visibility alone.
    void keepOwnVisibility(const QString& name) { mOwnVisibility.insert(name); }

    // The inner size of the window's client area in twips.
    int scaleWidth(const QWidget& client) const;
    int scaleHeight(const QWidget& client) const;

    // Reads the widths of the thread list's first three columns into the
    // layout, so the pass can give the fourth the rest.
    void readColumns(MainLayout& layout) const;
    void apply(const MainLayout& layout, const QStringList& barsToPaint = {});

    // A thin solid line, as the window's separator lines are drawn.
    static QWidget* makeLine(QWidget* parent, const QColor& color);

private:
    QRect pixels(int left, int top, int width, int height) const;

    qreal mDpi;
    QHash<QString, QWidget*> mWidgets;
    QSet<QString> mOwnVisibility;
};
