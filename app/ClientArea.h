#pragma once

#include <QWidget>

class LayoutApplier;
class QLabel;
class TitleBar;

// The main window's client area: a white surface that holds every control
// directly, as the layout pass expects. It makes the four bars with their
// titles and icons, the fold arrow and the separator lines itself; the panes
// made elsewhere are handed to place(), which puts them into the container
// the arrangement names and registers them with the applier.
class ClientArea : public QWidget
{
    Q_OBJECT
public:
    ClientArea(LayoutApplier& applier, QWidget* parent = nullptr);

    // Puts a control of the arrangement into its container (this area or one
    // of the bars) and lets the layout pass place it.
    void place(const QString& name, QWidget* widget);

    TitleBar* bar(const QString& name) const;
    QLabel* foldArrow() const { return mFoldArrow; }
    QLabel* lblCodes() const { return mCodes; }
    // Text on the grey viewer bar, in the desktop's highlight-text colour.
    static void useBarColours(QWidget* control);

private:
    QLabel* titleLabel(const QString& name, TitleBar* bar, const QString& text);
    QLabel* picture(const QString& name, TitleBar* bar, const QPixmap& pixmap);

    LayoutApplier& mApplier;
    QLabel* mFoldArrow;
    QLabel* mCodes;
};
