#pragma once

#include <QImage>
#include <QPushButton>

// The program's push button: Qt's own, so that it takes the focus, shows a
// focus ring and is pressed with Space, Enter or Return, with the flat face
// the program's buttons have always had: the face in the palette's button
// colour under a one-pixel raised edge that sinks while the button is held
// down, and no hover look.
class FlatPushButton : public QPushButton
{
    Q_OBJECT
public:
    explicit FlatPushButton(const QString& caption, QWidget* parent = nullptr);

    // A 16 x 16 picture left of the caption. Its magenta pixels
    // (RGB 255, 0, 255) are transparent: the pictures were drawn that way.
    void setPicture(const QImage& picture);
    // The caption at the left, after the picture, instead of centred.
    void alignCaptionLeft();

protected:
    // The second press of a double click is no second click: a double click
    // of the download button starts one download, as it always has.
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void applyLook(bool captionLeft);
};
