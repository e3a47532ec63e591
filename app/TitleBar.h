#pragma once

#include <QWidget>

class QHBoxLayout;
class QLabel;
class QPainter;

// Paints a title bar of the main window: the title strip tiled from the
// top-left corner, and a one-pixel white line 1/180 inch above the bottom.
// The bar's labels and icons are transparent and show on top of it.
void paintTitleBar(QPainter& painter, const QSize& size, qreal logicalDpi = 96.0);

// One of the window's bars: a row of a picture, a title and the bar's own
// controls. A painted bar shows the title strip; the viewer's bar keeps its
// flat grey, the grey of its filters.
class TitleBar : public QWidget
{
    Q_OBJECT
public:
    // The bars' height at 96 dpi, and never less than their contents need.
    static constexpr int kHeight = 22;

    explicit TitleBar(QWidget* parent = nullptr);

    bool painted() const { return mPainted; }
    void setPainted(bool painted);

    // Adds, left to right: a picture, a title in white (plain text: titles
    // name threads and starters from web pages) in a new label or in the
    // label given, any other control.
    QLabel* addPicture(const QPixmap& picture);
    QLabel* addTitle(const QString& text, QLabel* label = nullptr, int stretch = 0);
    void addWidget(QWidget* widget, int stretch = 0);
    void addStretch();

    static QColor barColor() { return QColor(0x80, 0x80, 0x80); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QHBoxLayout* mRow;
    bool mPainted = true;
};
