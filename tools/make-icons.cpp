// Paints the program's pictures and writes them as PNG files into the folder
// given on the command line (resources/icons). The pictures are committed;
// run this again only to change them:
//   velmora-make-icons resources/icons
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cstdio>
#include <functional>

namespace {
using Paint = std::function<void(QPainter&)>;

// Set once in main, before the first save, which builds its paths from it.
QString gOut;
// Goes from true to false at the first failed write and never back; main turns it into the exit
// code.
bool gOk = true;

// Paints one picture through the callback and writes it below gOut. A failed write is reported and
// remembered but does not stop the run, so one run names each file that could not be written.
void save(const QString& name, int w, int h, const Paint& paint,
          QColor background = Qt::transparent)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(background);
    {
        // The painter must end before the image is written, hence the block of its own.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        paint(p);
    }
    if (!image.save(QDir(gOut).filePath(name))) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(name));
        gOk = false;
    }
}

const QColor kOutline(60, 60, 70);

// A sheet with its top right corner folded over 4 pixels. Callers pass edges at half pixels, so
// that the one pixel outline fills whole pixels instead of blurring over two.
void page(QPainter& p, QRectF r)
{
    QPainterPath path;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right() - 4, r.top());
    path.lineTo(r.right(), r.top() + 4);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    p.setPen(QPen(kOutline, 1));
    p.setBrush(Qt::white);
    p.drawPath(path);
    // The two inner edges of the fold; together with the slanted outline they close the small
    // triangle.
    p.drawLine(QPointF(r.right() - 4, r.top()), QPointF(r.right() - 4, r.top() + 4));
    p.drawLine(QPointF(r.right() - 4, r.top() + 4), QPointF(r.right(), r.top() + 4));
}

// The back with its tab is the same in both states; only the front, drawn over it, tells them
// apart. Open, its top edge is shifted 2 pixels to the right of its bottom edge, so that it seems
// to lean forward.
void folder(QPainter& p, bool open)
{
    p.setPen(QPen(QColor(150, 110, 20), 1));
    p.setBrush(QColor(240, 200, 80));
    QPainterPath back;
    back.moveTo(1.5, 3.5);
    back.lineTo(6.5, 3.5);
    back.lineTo(7.5, 5.5);
    back.lineTo(13.5, 5.5);
    back.lineTo(13.5, 13.5);
    back.lineTo(1.5, 13.5);
    back.closeSubpath();
    p.drawPath(back);
    p.setBrush(QColor(255, 224, 120));
    if (open) {
        QPolygonF front({{3.5, 7.5}, {15.5, 7.5}, {13.5, 13.5}, {1.5, 13.5}});
        p.drawPolygon(front);
    } else {
        p.drawRect(QRectF(1.5, 6.5, 12, 7));
    }
}

// Reaches 4 pixels from c on each side: at (11.5, 11.5) it ends at 15.5, just inside a 16 pixel
// icon. Draw it last, since it has to cover what lies below.
void plusBadge(QPainter& p, QPointF c)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 150, 60));
    p.drawEllipse(c, 4, 4);
    p.setPen(QPen(Qt::white, 1.6));
    p.drawLine(c + QPointF(-2.2, 0), c + QPointF(2.2, 0));
    p.drawLine(c + QPointF(0, -2.2), c + QPointF(0, 2.2));
}

void disk(QPainter& p)
{
    p.setPen(QPen(QColor(30, 50, 100), 1));
    p.setBrush(QColor(60, 100, 180));
    p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 1.5, 1.5);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4.5, 1.5, 7, 5));
    p.setBrush(QColor(200, 200, 210));
    p.drawRect(QRectF(4.5, 9.5, 7, 5));
}

void infoCircle(QPainter& p, QPointF c, qreal r)
{
    // The light comes from the upper left: with c at (8, 8) and r 6.5 the gradient starts near
    // (5.8, 5.8) and is fully dark 9.1 pixels from there.
    QRadialGradient g(c - QPointF(r / 3, r / 3), r * 1.4);
    g.setColorAt(0, QColor(120, 170, 240));
    g.setColorAt(1, QColor(30, 80, 170));
    p.setPen(QPen(QColor(20, 50, 120), 1));
    p.setBrush(g);
    p.drawEllipse(c, r, r);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(c + QPointF(0, -r * 0.5), r * 0.16, r * 0.16);
    // The stem runs from 0.22 r above the centre to 0.53 r below it. The dot ends 0.34 r above,
    // which leaves a gap of 0.12 r between them.
    p.drawRect(QRectF(c.x() - r * 0.13, c.y() - r * 0.22, r * 0.26, r * 0.75));
}

// The program's own picture: a blue book with a white "V" on its cover.
void appIcon(QPainter& p, int size)
{
    // The drawing below is laid out on a 64 by 64 canvas and scaled as a whole, pen widths too: at
    // size 16 the factor is 0.25 and the 6 wide "V" becomes 1.5 pixels. With an integer 64 the
    // division would give 0 for the small sizes.
    const qreal s = size / 64.0;
    p.scale(s, s);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 50));
    // Painted from back to front: shadow, pages, cover. The pages show because they reach 4 units
    // further right and 2 further down than the cover.
    p.drawRoundedRect(QRectF(8, 7, 50, 54), 6, 6);
    p.setBrush(QColor(250, 248, 240));
    p.drawRect(QRectF(12, 8, 44, 50));
    // Both ends have the same x, so the colour changes only downwards, over exactly the height of
    // the cover.
    QLinearGradient cover(0, 4, 0, 56);
    cover.setColorAt(0, QColor(58, 110, 165));
    cover.setColorAt(1, QColor(44, 64, 88));
    p.setBrush(cover);
    p.setPen(QPen(QColor(30, 45, 65), 1.5));
    p.drawRoundedRect(QRectF(6, 4, 46, 52), 5, 5);
    p.setPen(QPen(QColor(140, 164, 185), 2));
    p.drawLine(QPointF(13, 6), QPointF(13, 54));
    QPainterPath v;
    v.moveTo(20, 16);
    v.lineTo(31, 44);
    v.lineTo(42, 16);
    p.setPen(QPen(Qt::white, 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // drawPath also fills an open path, so the cover's brush would otherwise colour the inside of
    // the "V".
    p.setBrush(Qt::NoBrush);
    p.drawPath(v);
}
} // namespace

// Returns 0 when each picture was written, 1 when at least one was not, and 2 when no folder was
// given.
int main(int argc, char** argv)
{
    // The platform is chosen when the application object is made, so this has to come first; the
    // tool then needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Counted after the application object has taken Qt's own options out of argc and argv.
    if (argc < 2) {
        std::fprintf(stderr, "usage: velmora-make-icons OUTPUT-FOLDER\n");
        return 2;
    }
    gOut = QString::fromLocal8Bit(argv[1]);
    // An existing folder is fine too. One that cannot be made shows up as failed writes in save.
    QDir().mkpath(gOut);

    // Images of the toolbars, the author tree and the thread list, by their
    // one-based number in the window's image list.
    save(QStringLiteral("il01.png"), 16, 16, [](QPainter& p) { folder(p, true); });
    save(QStringLiteral("il02.png"), 16, 16, [](QPainter& p) { folder(p, false); });
    save(QStringLiteral("il03.png"), 16, 16, [](QPainter& p) {
        // compact: a database drum squeezed by two arrows
        p.setPen(QPen(QColor(40, 70, 120), 1));
        p.setBrush(QColor(110, 160, 220));
        // The body comes before the two ellipses, which cover its straight upper and lower edges
        // and make it look round.
        p.drawRect(QRectF(4.5, 5.5, 7, 6));
        p.drawEllipse(QRectF(4.5, 3.5, 7, 3));
        p.drawEllipse(QRectF(4.5, 10.0, 7, 3));
        p.setPen(QPen(QColor(200, 60, 30), 1.5));
        // The right arrow mirrors the left one about x = 8: 0.5 becomes 15.5 and 3.5 becomes 12.5.
        p.drawLine(QPointF(0.5, 8), QPointF(3.5, 8));
        p.drawLine(QPointF(2, 6.5), QPointF(3.5, 8));
        p.drawLine(QPointF(2, 9.5), QPointF(3.5, 8));
        p.drawLine(QPointF(15.5, 8), QPointF(12.5, 8));
        p.drawLine(QPointF(14, 6.5), QPointF(12.5, 8));
        p.drawLine(QPointF(14, 9.5), QPointF(12.5, 8));
    });
    save(QStringLiteral("il06.png"), 16, 16, [](QPainter& p) {
        // the library: three books on a shelf
        const QColor colors[] = {QColor(200, 70, 60), QColor(60, 120, 190), QColor(70, 150, 80)};
        for (int i = 0; i < 3; ++i) {
            p.setPen(QPen(kOutline, 1));
            p.setBrush(colors[i]);
            // The books start at x 1.5, 6 and 10.5. The middle one begins 2 lower and is 2
            // shorter, so that all three end at 13.5, above the shelf.
            p.drawRect(QRectF(1.5 + i * 4.5, 2.5 + (i == 1 ? 2 : 0), 4, 11 - (i == 1 ? 2 : 0)));
        }
        p.drawLine(QPointF(0.5, 14.5), QPointF(15.5, 14.5));
    });
    save(QStringLiteral("il07.png"), 16, 16, [](QPainter& p) {
        // edit: a pencil
        p.translate(8, 8);
        // The pencil is drawn upright around the origin. Moved to the centre first and then
        // turned, it stays in the middle, and its tip (0, 7) lands near (3, 13), at the lower
        // left.
        p.rotate(45);
        p.setPen(QPen(kOutline, 1));
        p.setBrush(QColor(250, 200, 60));
        p.drawRect(QRectF(-2, -7, 4, 10));
        p.setBrush(QColor(230, 120, 120));
        p.drawRect(QRectF(-2, -8.5, 4, 2));
        p.setBrush(QColor(240, 220, 180));
        p.drawPolygon(QPolygonF({{-2, 3}, {2, 3}, {0, 7}}));
    });
    save(QStringLiteral("il08.png"), 16, 16, [](QPainter& p) {
        // delete: a red cross
        p.setPen(QPen(QColor(150, 20, 20), 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
        p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
        // The same cross again with a thinner pen; what is left of the 4 wide strokes is a dark
        // rim of 0.9 on each side.
        p.setPen(QPen(QColor(230, 60, 50), 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
        p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
    });
    save(QStringLiteral("il09.png"), 16, 16, [](QPainter& p) {
        // a stored thread: a page with text lines
        page(p, QRectF(2.5, 1.5, 11, 13));
        p.setPen(QPen(QColor(90, 120, 170), 1));
        // Gives lines at 5.5, 7.5, 9.5 and 11.5; the added half puts each on one row of pixels.
        for (int y = 5; y <= 12; y += 2)
            p.drawLine(QPointF(4.5, y + 0.5), QPointF(11.5, y + 0.5));
    });
    save(QStringLiteral("il13.png"), 16, 16, [](QPainter& p) {
        disk(p);
        plusBadge(p, QPointF(11.5, 11.5));
    });
    save(QStringLiteral("il14.png"), 16, 16, [](QPainter& p) { infoCircle(p, {8, 8}, 6.5); });
    save(QStringLiteral("il15.png"), 16, 16, [](QPainter& p) {
        // exit: an open door with an arrow leaving it
        p.setPen(QPen(kOutline, 1));
        p.setBrush(QColor(150, 100, 60));
        p.drawRect(QRectF(1.5, 1.5, 8, 13));
        p.setBrush(QColor(40, 40, 40));
        p.drawRect(QRectF(3.5, 3.5, 4, 9));
        p.setPen(QPen(QColor(200, 40, 30), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // The shaft starts inside the dark opening, which ends at 7.5, so the arrow seems to come
        // out of the door.
        p.drawLine(QPointF(6.5, 8), QPointF(14.5, 8));
        p.drawLine(QPointF(11.5, 5), QPointF(14.5, 8));
        p.drawLine(QPointF(11.5, 11), QPointF(14.5, 8));
    });
    save(QStringLiteral("il16.png"), 16, 16, [](QPainter& p) {
        page(p, QRectF(2.5, 1.5, 10, 13));
        plusBadge(p, QPointF(11.5, 11.5));
    });

    // Icons of the three title bars.
    save(QStringLiteral("info.png"), 16, 16, [](QPainter& p) {
        page(p, QRectF(1.5, 2.5, 9, 11));
        // The second sheet hides part of the first, and the text lines are placed on it alone.
        page(p, QRectF(5.5, 1.5, 9, 12));
        p.setPen(QPen(QColor(90, 120, 170), 1));
        for (int y = 5; y <= 11; y += 2)
            p.drawLine(QPointF(7.5, y + 0.5), QPointF(12.5, y + 0.5));
    });
    save(QStringLiteral("codes.png"), 15, 15, [](QPainter& p) {
        // a person: the selected starter
        p.setPen(QPen(QColor(30, 60, 110), 1));
        p.setBrush(QColor(255, 220, 170));
        // The picture is 15 pixels wide, so its middle is 7.5; head and shoulders are both centred
        // there.
        p.drawEllipse(QRectF(4.5, 1.5, 6, 6));
        p.setBrush(QColor(70, 120, 200));
        p.drawRoundedRect(QRectF(2.5, 8.5, 10, 6), 3, 3);
    });
    save(QStringLiteral("code.png"), 16, 16, [](QPainter& p) {
        // the viewer: an open book
        p.setPen(QPen(kOutline, 1));
        p.setBrush(Qt::white);
        // The two halves share the edge from (8, 4) to (8, 14), the spine, and rise 1.5 towards
        // the outside.
        p.drawPolygon(QPolygonF({{8, 4}, {1.5, 2.5}, {1.5, 12.5}, {8, 14}}));
        p.drawPolygon(QPolygonF({{8, 4}, {14.5, 2.5}, {14.5, 12.5}, {8, 14}}));
        p.setPen(QPen(QColor(90, 120, 170), 1));
        for (int y = 6; y <= 10; y += 2) {
            // Each line drops 0.7 towards the spine to follow the slant of the page.
            p.drawLine(QPointF(3, y), QPointF(6.5, y + 0.7));
            p.drawLine(QPointF(9.5, y + 0.7), QPointF(13, y));
        }
    });

    // The fold arrow: pointing up while the list shows, down once it is folded.
    const auto arrow = [](bool up) {
        // The returned painter runs after this call has ended, so it holds its own copy of up.
        return [up](QPainter& p) {
            p.setPen(QPen(QColor(30, 45, 65), 1));
            p.setBrush(Qt::white);
            // Both triangles are 10 wide and 7 high and mirror each other about the middle row at
            // 6.5, so the arrow keeps its size when it flips.
            if (up)
                p.drawPolygon(QPolygonF({{6.5, 2.5}, {11.5, 9.5}, {1.5, 9.5}}));
            else
                p.drawPolygon(QPolygonF({{1.5, 3.5}, {11.5, 3.5}, {6.5, 10.5}}));
        };
    };
    save(QStringLiteral("arrow-hide.png"), 13, 13, arrow(true));
    save(QStringLiteral("arrow-show.png"), 13, 13, arrow(false));

    // Pointer of the fold arrow and the download button: a pointing hand,
    // fingertip at (12, 2).
    save(QStringLiteral("hand.png"), 32, 32, [](QPainter& p) {
        QPainterPath hand;
        hand.moveTo(10, 3);
        // The curve reaches its top at about y = 1.1 for x = 12, so the pointer's active point
        // lies just inside the fingertip.
        hand.cubicTo(10, 0.5, 14, 0.5, 14, 3);
        hand.lineTo(14, 11);
        // Three folded fingers follow, each 4 wide, ending at x 18, 22 and 26.
        hand.cubicTo(14, 9, 18, 9, 18, 11);
        hand.cubicTo(18, 9.5, 22, 9.5, 22, 12);
        hand.cubicTo(22, 10.5, 26, 10.5, 26, 13);
        hand.lineTo(26, 21);
        hand.cubicTo(26, 25, 24, 28, 22, 29);
        hand.lineTo(13, 29);
        hand.cubicTo(11, 27, 8, 23, 5, 19);
        hand.cubicTo(3.5, 17, 6, 14.5, 8, 16);
        hand.lineTo(10, 18);
        hand.closeSubpath();
        p.setPen(QPen(Qt::black, 1.2));
        p.setBrush(Qt::white);
        p.drawPath(hand);
        // Lines between the fingers, drawn last because the white fill would cover them.
        p.drawLine(QPointF(14, 11), QPointF(14, 17));
        p.drawLine(QPointF(18, 11), QPointF(18, 17));
        p.drawLine(QPointF(22, 12), QPointF(22, 17));
    });

    // The download button's picture, on the transparent key colour.
    save(
        QStringLiteral("download.png"), 16, 16,
        [](QPainter& p) {
            // save has turned smoothing on. Blended edge pixels would mix with the background and
            // no longer equal the key colour, leaving a coloured fringe.
            p.setRenderHint(QPainter::Antialiasing, false);
            p.setPen(QPen(QColor(20, 100, 40), 1));
            p.setBrush(QColor(60, 170, 80));
            p.drawPolygon(
                QPolygonF({{5, 1}, {10, 1}, {10, 7}, {13, 7}, {7, 13}, {7, 13}, {2, 7}, {5, 7}}));
            p.setPen(QPen(QColor(60, 60, 70), 1));
            p.drawLine(1, 14, 14, 14);
        },
        QColor(255, 0, 255));

    // Each size is painted anew rather than scaled from a larger picture, so edges are smoothed
    // for that size.
    for (int size : {16, 32, 48, 64, 128, 256})
        save(QStringLiteral("velmora-%1.png").arg(size), size, size,
             [size](QPainter& p) { appIcon(p, size); });
    return gOk ? 0 : 1;
}
