#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QString>
#include <QWidget>

// The program's own push button, drawn entirely by itself: a thin 3-D edge, an
// optional 16 x 16 picture at the left whose magenta pixels are transparent,
// and a caption placed left, centred or right. It has no hover look: the face
// is raised, pressed while the left button is held on it, raised again on
// release. Forms react to Click, which only a left-button click raises.
class FlatButton : public QWidget
{
    Q_OBJECT
public:
    // Mouse buttons and modifier keys as the events report them.
    enum Button : qint16 { LeftButton = 1, RightButton = 2, MiddleButton = 4 };
    enum Shift : qint16 { ShiftKey = 1, CtrlKey = 2, AltKey = 4 };

    explicit FlatButton(QWidget* parent = nullptr);

    // 0 left, 1 centred, 2 right; any other value puts the caption at x = 0.
    qint32 CaptionAlignment() const { return mCaptionAlignment; }
    void setCaptionAlignment(qint32 alignment);
    QColor BackColor() const { return mBackColor; }
    void setBackColor(const QColor& color);
    QColor ForeColor() const { return mForeColor; }
    void setForeColor(const QColor& color);
    // Font and Enabled are those of the widget (setFont, setEnabled); a change
    // of either redraws the face and is reported.
    QFont Font() const { return font(); }
    // "&" marks the access letter, "&&" shows one "&".
    QString Caption() const { return mCaption; }
    void setCaption(const QString& caption);
    bool ShowFocusRect() const { return mShowFocusRect; }
    void setShowFocusRect(bool show);
    // A 16 x 16 picture; RGB(255, 0, 255) is transparent. A null image removes it.
    QImage Picture() const { return mPicture; }
    void setPicture(const QImage& picture);
    bool Enabled() const { return isEnabled(); }
    // 0 raised edge, 1 thin raised, 2 etched, any other value no edge.
    qint32 ButtonStyle() const { return mButtonStyle; }
    void setButtonStyle(qint32 style);
    QCursor MouseIcon() const { return cursor(); }
    void setMouseIcon(const QCursor& cursor);

    // Changes the width and height of the control.
    void Size(int width, int height);

    // What the face shows now, for the window and for tests.
    bool pressedLook() const { return mPressed; }
    bool focusRectShown() const { return mHasFocus && mShowFocusRect && mFocusRectDrawn; }
    bool hasFocusFlag() const { return mHasFocus; }
    qint16 lastButton() const { return mLastButton; }
    // Top-left corner of the caption and of the picture, in pixels.
    QPoint captionPosition() const;
    QPoint picturePosition() const;
    // The caption as shown: access-letter marks removed, "&&" as one "&".
    QString shownCaption() const;

    QSize sizeHint() const override;

signals:
    void Click();
    void DblClick();
    void MouseMove(qint16 button, qint16 shift, float x, float y);
    void MouseUp(qint16 button, qint16 shift, float x, float y);
    void MouseDown(qint16 button, qint16 shift, float x, float y);
    // A property was written; key is the name under which a form saves it.
    void propertyChanged(const QString& key);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Redraws the face raised, as every property write does.
    void redrawRaised(const QString& key);
    void drawEdge(QPainter& painter, const QRect& rect, int edge) const;
    int edgeCode() const;

    qint32 mCaptionAlignment = 1;
    QColor mBackColor;
    QColor mForeColor;
    QString mCaption = QStringLiteral("FlatButton");
    bool mShowFocusRect = true;
    QImage mPicture;
    qint32 mButtonStyle = 1;

    bool mHasFocus = false;
    bool mPressed = false;
    bool mFocusRectDrawn = false;
    // A press of this button began inside the control: its release is a click.
    bool mClickPending = false;
    // The second press of a double click raises DblClick, not a click.
    bool mInDoubleClick = false;
    qint16 mLastButton = 0;
};
