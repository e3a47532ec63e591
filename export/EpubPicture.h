#pragma once

#include <QString>

// A picture of a post as an exported book shows it. Books may not fetch
// pictures from the web (readers refuse such books), so a picture stands as a
// short text in its place; the real address is kept here for when the
// library holds the pictures themselves.
struct EpubPicture
{
    QString address; // the real address: "original" when it is a web address, else "src"
    QString alt;

    // XHTML phrasing content that stands where the picture was.
    static QString placeholder(const EpubPicture& picture);
};
