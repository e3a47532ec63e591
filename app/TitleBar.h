#pragma once

#include <QWidget>

class QPainter;

// Paints a title bar of the main window: the title strip tiled from the top-left
// corner, and a one-pixel white line 8 twips above the bottom. The bar's labels
// and icons are transparent and show on top of it.
void PaintTitleBar(QPainter& painter, const QSize& size, qreal logicalDpi = 96.0);

// One of the window's bars: grey, without border. A painted bar shows the
// title strip; the viewer's bar keeps its flat grey, the grey of its filters.
class TitleBar : public QWidget
{
    Q_OBJECT
public:
    explicit TitleBar(QWidget* parent = nullptr);

    bool painted() const { return mPainted; }
    void setPainted(bool painted);

    static QColor barColor() { return QColor(0x80, 0x80, 0x80); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool mPainted = false;
};
