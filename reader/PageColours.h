#pragma once

#include <QList>
#include <QString>

// Which colours a page is drawn in: the viewer takes the window's palette,
// so a dark desktop gets a dark page.
enum class PagePalette { Light, Dark };

// The colours of the program's pages in one palette, as "#RRGGBB". Every
// text meets a contrast of 4.5:1 against each background it stands on (the
// level for body text), so that the header, its floor and its "已读" link
// stay readable in both palettes.
struct PageColours
{
    QString page;       // the page behind the posts, and the read header
    QString text;       // the page's own text
    QString title;      // the thread's title
    QString frame;      // the line around a post
    QString unreadHead; // the header row of a post not yet read
    QString heading;    // author and date in the header row
    QString floor;      // the post's floor
    QString mark;       // the "已读" link
    QString body;       // behind a post's body
    QString bodyText;   // a post's text
    QString link;       // links in a post

    static PageColours of(PagePalette palette);

    // A text colour and the background it is drawn on.
    struct Pair
    {
        const char* what;
        QString text;
        QString background;
    };
    // Every text the page draws on every background it draws it on.
    QList<Pair> textPairs() const;

    // The contrast ratio of two "#RRGGBB" colours (1 to 21), as the web's
    // accessibility guidelines define it from their relative luminance.
    static double contrast(const QString& first, const QString& second);
};
