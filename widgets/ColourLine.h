#pragma once

#include <QColor>
#include <QPalette>
#include <QWidget>

// A plain strip of one colour: the dialogs' engraved separator lines are two
// of them, one pixel apart.
inline QWidget* makeColourLine(QWidget* parent, const QColor& colour)
{
    auto* line = new QWidget(parent);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, colour);
    line->setPalette(palette);
    return line;
}
