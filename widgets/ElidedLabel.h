#pragma once

#include <QLabel>

// A one-line label that may be narrower than its text: it then ends the text
// with "…" instead of cutting it at the edge, and the whole text is its tool
// tip. text() stays the whole text.
class ElidedLabel : public QLabel
{
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;
    // Whether the text shows whole at the present width.
    bool showsWholeText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};
