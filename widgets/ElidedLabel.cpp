/*
 * Shortens the text afresh on each paint to fit the current width, so a resize needs no stored
 * short form.
 */
#include "widgets/ElidedLabel.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent)
{
    // Markup would otherwise be measured as characters but could be taken as formatting.
    setTextFormat(Qt::PlainText);
    // Layouts disregard the text's width, so a long text cannot widen the window.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

QSize ElidedLabel::minimumSizeHint() const
{
    // Room for "…" and a letter; the rest may be elided.
    const QFontMetrics metrics(font());
    return QSize(metrics.horizontalAdvance(QStringLiteral("W…")),
                 QLabel::minimumSizeHint().height());
}

bool ElidedLabel::showsWholeText() const
{
    // A text exactly as wide as the area still counts as whole.
    return QFontMetrics(font()).horizontalAdvance(text()) <= contentsRect().width();
}

void ElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect area = contentsRect();
    const QString shown = QFontMetrics(font()).elidedText(text(), Qt::ElideRight, area.width());
    style()->drawItemText(&painter, area, int(alignment()), palette(), isEnabled(), shown,
                          foregroundRole());
}
