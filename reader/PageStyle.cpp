#include "reader/PageStyle.h"

namespace PageStyle {

namespace {

QString variables(const PageColours& c)
{
    return QStringLiteral("--page:%1;--text:%2;--title:%3;--frame:%4;--unread:%5;--heading:%6;"
                          "--floor:%7;--mark:%8;--body:%9;--body-text:%10;--link:%11;")
        .arg(c.page, c.text, c.title, c.frame, c.unreadHead, c.heading, c.floor, c.mark, c.body,
             c.bodyText, c.link);
}

} // namespace

QString sheet()
{
    // A post's body paints inside its own box whatever its markup says: the
    // box holds what is placed in it and clips the rest, so no post covers
    // another or the page's own links, and what is wider than the window
    // scrolls within the post.
    return QStringLiteral("<style>body{") + variables(PageColours::of(PagePalette::Light)) +
           QStringLiteral("background-color:var(--page);color:var(--text);}body.dark{"
                          "color-scheme:dark;") +
           variables(PageColours::of(PagePalette::Dark)) +
           QStringLiteral(
               "}"
               "div.title{color:var(--title);text-align:center;}"
               "div.post > div[id] + div{contain:paint;overflow-x:auto;"
               "background-color:var(--body);color:var(--body-text);padding:10px 0.5em;}"
               "div.post > div[id] + div a{color:var(--link);}"
               "div.post{border:1px solid var(--frame);margin-top:10px;}"
               "div.post > div[id]{display:flex;flex-wrap:wrap;align-items:baseline;"
               "column-gap:0.8em;row-gap:0.2em;padding:0.6em 0.6em;}"
               "div.post > div[id].unread{background-color:var(--unread);}"
               "div[id] > div[id]{flex:none;color:var(--mark);cursor:pointer;font-size:0.8em;}"
               "div[id] > div[id] > a{color:inherit;}"
               "div[id] > div.who{flex:1 1 12em;min-width:0;text-align:center;"
               "color:var(--heading);overflow-wrap:anywhere;}"
               "div.who > span{display:inline-block;margin:0 0.4em;}"
               "div[id] > div.floor{flex:none;margin-left:auto;white-space:nowrap;"
               "color:var(--floor);font-variant-numeric:tabular-nums;}"
               "</style>");
}

QString bodyOpen(PagePalette palette)
{
    return palette == PagePalette::Dark
               ? QStringLiteral("<body class='dark' oncontextmenu='return false;'>")
               : QStringLiteral("<body oncontextmenu='return false;'>");
}

} // namespace PageStyle
