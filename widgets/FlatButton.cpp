/*
 * Paints a push button entirely by itself and reports mouse input as integer codes. Setters for
 * its look store the value and end in redrawRaised(), which drops the pressed look, schedules a
 * repaint and emits propertyChanged(). The mouse handlers share mLastButton, mClickPending and
 * mInDoubleClick, from which the release decides whether Click() follows MouseUp(). paintEvent()
 * works in layers: background, edge, picture, caption and focus rectangle, so each may cover the
 * one before.
 */
#include "widgets/FlatButton.h"

#include <QFocusEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {
// Edge parts, combined into the edge codes the button styles use.
constexpr int kRaisedOuter = 1;
constexpr int kSunkenOuter = 2;
constexpr int kRaisedInner = 4;
constexpr int kSunkenInner = 8;

constexpr QRgb kTransparentKey = 0xFFFF00FF; // magenta

// Names the one button that changed; a button other than these three gives 0.
qint16 buttonCode(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton:
        return FlatButton::LeftButton;
    case Qt::RightButton:
        return FlatButton::RightButton;
    case Qt::MiddleButton:
        return FlatButton::MiddleButton;
    default:
        return 0;
    }
}

// Adds up the buttons held down, which a move event needs in place of a single changed button; 0
// when none of the three is held.
qint16 buttonsCode(Qt::MouseButtons buttons)
{
    qint16 code = 0;
    if (buttons & Qt::LeftButton)
        code |= FlatButton::LeftButton;
    if (buttons & Qt::RightButton)
        code |= FlatButton::RightButton;
    if (buttons & Qt::MiddleButton)
        code |= FlatButton::MiddleButton;
    return code;
}

qint16 shiftCode(Qt::KeyboardModifiers modifiers)
{
    qint16 code = 0;
    if (modifiers & Qt::ShiftModifier)
        code |= FlatButton::ShiftKey;
    if (modifiers & Qt::ControlModifier)
        code |= FlatButton::CtrlKey;
    if (modifiers & Qt::AltModifier)
        code |= FlatButton::AltKey;
    return code;
}
} // namespace

FlatButton::FlatButton(QWidget* parent) : QWidget(parent)
{
    // Taken once here: setBackColor() and setForeColor() replace these two, while the edge colours
    // are read from the palette at each paint.
    mBackColor = palette().color(QPalette::Button);
    mForeColor = palette().color(QPalette::ButtonText);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true); // MouseMove on every move over the button
    // Qt then does not erase the background first, so paintEvent() must fill the whole area
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void FlatButton::setCaptionAlignment(qint32 alignment)
{
    mCaptionAlignment = alignment;
    redrawRaised(QStringLiteral("CaptionAlignment"));
}

void FlatButton::setBackColor(const QColor& color)
{
    mBackColor = color;
    redrawRaised(QStringLiteral("BackColor"));
}

void FlatButton::setForeColor(const QColor& color)
{
    mForeColor = color;
    redrawRaised(QStringLiteral("ForeColor"));
}

void FlatButton::setCaption(const QString& caption)
{
    mCaption = caption;
    redrawRaised(QStringLiteral("Caption"));
}

void FlatButton::setShowFocusRect(bool show)
{
    mShowFocusRect = show;
    redrawRaised(QStringLiteral("ShowFocusRect"));
}

void FlatButton::setPicture(const QImage& picture)
{
    mPicture = picture;
    redrawRaised(QStringLiteral("Picture"));
}

void FlatButton::setButtonStyle(qint32 style)
{
    mButtonStyle = style;
    redrawRaised(QStringLiteral("ButtonStyle"));
}

void FlatButton::setMouseIcon(const QCursor& cursor)
{
    // The pointer is not part of the face: nothing is redrawn.
    setCursor(cursor);
    emit propertyChanged(QStringLiteral("MouseIcon"));
}

void FlatButton::Size(int width, int height)
{
    resize(width, height);
}

// The new value is already stored when this runs, so a slot on propertyChanged() reads the new
// one. The signal goes out even if the value is the same as before, and a button held down returns
// to its raised look.
void FlatButton::redrawRaised(const QString& key)
{
    mPressed = false;
    mFocusRectDrawn = false;
    update();
    emit propertyChanged(key);
}

// The caption as it appears, for measuring its width: "Save && E&xit" gives "Save & Exit", and a
// lone "&" at the end is dropped. paintEvent() passes the raw caption instead, because Qt reads
// the marks itself to underline the letter.
QString FlatButton::shownCaption() const
{
    QString shown;
    shown.reserve(mCaption.size());
    for (qsizetype i = 0; i < mCaption.size(); ++i) {
        if (mCaption.at(i) == QLatin1Char('&')) {
            if (i + 1 < mCaption.size() && mCaption.at(i + 1) == QLatin1Char('&'))
                ++i; // "&&" shows one "&"
            else
                continue; // marks the next letter; not shown itself
        }
        shown.append(mCaption.at(i));
    }
    return shown;
}

// Centres a picture 16 pixels high: in a button 23 high its top is at 3.
QPoint FlatButton::picturePosition() const
{
    return {5, (height() - 16) / 2};
}

// Alignment 0 is left, 1 centred and 2 right; another value starts at 0. In a button 100 wide, a
// caption of 40 centres at 30, or at 33 with a picture, which shifts it away from the picture's
// side. A centred or right-aligned caption wider than the button gets a negative x.
QPoint FlatButton::captionPosition() const
{
    const int sw = width();
    const int y0 = (height() - 16) / 2;
    const bool hasPicture = !mPicture.isNull();
    const int tw = fontMetrics().horizontalAdvance(shownCaption());
    int x = 0;
    switch (mCaptionAlignment) {
    case 0:
        x = hasPicture ? 22 : 6;
        break;
    case 1:
        x = hasPicture ? (sw - tw + 6) / 2 : (sw - tw) / 2;
        break;
    case 2:
        x = sw - tw - 6;
        break;
    default:
        x = 0;
        break;
    }
    return {x, y0 + 2};
}

// Combines at most one outer and one inner part. Style 0 gives 1 | 4 = 5 raised and 2 | 8 = 10
// pressed, style 1 has a single line in either state, and style 2 goes from 2 | 4 = 6 to 2. An
// unknown style has no edge.
int FlatButton::edgeCode() const
{
    switch (mButtonStyle) {
    case 0:
        return mPressed ? kSunkenOuter | kSunkenInner : kRaisedOuter | kRaisedInner;
    case 1:
        return mPressed ? kSunkenOuter : kRaisedInner;
    case 2:
        return mPressed ? kSunkenOuter : kSunkenOuter | kRaisedInner;
    default:
        return 0;
    }
}

// Draws the platform's two-line 3-D edge: an outer line on the rectangle's
// border and an inner line inside it. A lone inner line takes the border.
void FlatButton::drawEdge(QPainter& painter, const QRect& rect, int edge) const
{
    const QPalette& pal = palette();
    struct Line
    {
        QColor topLeft;
        QColor bottomRight;
    };
    QList<Line> lines;
    if (edge & kRaisedOuter)
        lines.append({pal.color(QPalette::Midlight), pal.color(QPalette::Shadow)});
    else if (edge & kSunkenOuter)
        lines.append({pal.color(QPalette::Dark), pal.color(QPalette::Light)});
    if (edge & kRaisedInner)
        lines.append({pal.color(QPalette::Light), pal.color(QPalette::Dark)});
    else if (edge & kSunkenInner)
        lines.append({pal.color(QPalette::Shadow), pal.color(QPalette::Midlight)});

    QRect r = rect.adjusted(0, 0, -1, -1); // last pixel row and column inside
    for (const Line& line : lines) {
        if (r.width() < 0 || r.height() < 0)
            break;
        painter.setPen(line.topLeft);
        painter.drawLine(r.topLeft(), r.topRight());
        painter.drawLine(r.topLeft(), r.bottomLeft());
        // Drawn second, so this colour takes the two shared corners, bottom left and top right.
        painter.setPen(line.bottomRight);
        painter.drawLine(r.bottomLeft(), r.bottomRight());
        painter.drawLine(r.topRight(), r.bottomRight());
        r.adjust(1, 1, -1, -1);
    }
}

void FlatButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect whole(0, 0, width(), height());
    painter.fillRect(whole, mBackColor);
    drawEdge(painter, whole, edgeCode());

    if (!mPicture.isNull()) {
        // The key colour is cleared in a copy, as scanLine() detaches it from mPicture. The test
        // forces alpha to 255 first, so magenta matches whatever its alpha, and 0 makes the pixel
        // fully transparent.
        QImage shown = mPicture.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < shown.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(shown.scanLine(y));
            for (int x = 0; x < shown.width(); ++x)
                if ((row[x] | 0xFF000000) == kTransparentKey)
                    row[x] = 0;
        }
        // A larger picture is cut to its top left 16 by 16 pixels, not scaled; the positions and
        // sizeHint() count on that size.
        painter.drawImage(picturePosition(), shown, QRect(0, 0, 16, 16));
    }

    const QPoint at = captionPosition();
    // A caption starting left of the button needs the extra width: at x = -5 in a button 50 wide,
    // the rectangle is 55 wide and still reaches the right edge.
    const QRect textRect(at.x(), at.y(), qMax(width(), 1) + qAbs(at.x()), qMax(height(), 1));
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic | Qt::TextSingleLine;
    painter.setFont(font());
    if (isEnabled()) {
        painter.setPen(mForeColor);
        painter.drawText(textRect, flags, mCaption);
    } else {
        // The platform's disabled look: a light copy one pixel down and right,
        // the caption itself in the shadow colour.
        painter.setPen(palette().color(QPalette::Light));
        // Drawn first, so the dark caption covers it where the two overlap.
        painter.drawText(textRect.translated(1, 1), flags, mCaption);
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawText(textRect, flags, mCaption);
    }

    if (focusRectShown()) {
        QPen dotted(palette().color(QPalette::WindowText), 1, Qt::DotLine);
        painter.setPen(dotted);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRect(QPoint(3, 3), QPoint(width() - 4, height() - 4)));
    }
}

void FlatButton::mousePressEvent(QMouseEvent* event)
{
    mLastButton = buttonCode(event->button());
    mInDoubleClick = false;
    mClickPending = true;
    if (mLastButton == LeftButton) {
        mPressed = true;
        mHasFocus = true;
        mFocusRectDrawn = true;
        // Paints at once rather than on the next event loop pass, so the pressed look shows before
        // the slots of MouseDown() run, however long they take.
        repaint();
    }
    const QPointF pos = event->position();
    emit MouseDown(mLastButton, shiftCode(event->modifiers()), float(pos.x()), float(pos.y()));
}

void FlatButton::mouseReleaseEvent(QMouseEvent* event)
{
    const qint16 released = buttonCode(event->button());
    if (mLastButton == LeftButton) {
        mPressed = false;
        mFocusRectDrawn = true;
        repaint();
    }
    const QPointF pos = event->position();
    emit MouseUp(released, shiftCode(event->modifiers()), float(pos.x()), float(pos.y()));

    // The platform's click: the pressed button released over the control.
    const bool click = mClickPending && !mInDoubleClick && released == mLastButton &&
                       rect().contains(pos.toPoint());
    // Releasing outside the button has sent MouseUp() but makes no click.
    mClickPending = false;
    mInDoubleClick = false;
    // Comes after MouseUp() and with the flags already reset, so a slot that opens a dialog leaves
    // no half-finished press behind.
    if (click && mLastButton == LeftButton)
        emit Click();
}

void FlatButton::mouseDoubleClickEvent(QMouseEvent*)
{
    // Takes the place of the second press: no pressed look, no click.
    mInDoubleClick = true;
    // Keeps the second release from clicking again: a left double click emits MouseDown(),
    // MouseUp(), Click(), DblClick() and MouseUp().
    mClickPending = false;
    emit DblClick();
}

void FlatButton::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF pos = event->position();
    emit MouseMove(buttonsCode(event->buttons()), shiftCode(event->modifiers()), float(pos.x()),
                   float(pos.y()));
}

void FlatButton::focusInEvent(QFocusEvent*)
{
    mHasFocus = true;
}

void FlatButton::focusOutEvent(QFocusEvent*)
{
    mHasFocus = false;
    // Losing the focus in mid-press raises the face but leaves mClickPending alone, so a release
    // over the button can still click.
    mPressed = false;
    mFocusRectDrawn = false;
    update();
}

void FlatButton::changeEvent(QEvent* event)
{
    // Qt sends these events after the change, so listeners to propertyChanged() already see the
    // new state or font.
    if (event->type() == QEvent::EnabledChange)
        redrawRaised(QStringLiteral("Enabled"));
    else if (event->type() == QEvent::FontChange)
        redrawRaised(QStringLiteral("Font"));
    QWidget::changeEvent(event);
}

QSize FlatButton::sizeHint() const
{
    const int tw = fontMetrics().horizontalAdvance(shownCaption());
    // Matches the left-aligned layout: a caption of 40 needs 6 + 40 + 6 = 52, or 22 + 40 + 6 = 68
    // beside a picture. The height is at least 23, which leaves room for the picture.
    return {tw + (mPicture.isNull() ? 12 : 28), qMax(fontMetrics().height() + 8, 23)};
}
