#pragma once

#include <QString>
#include <QStringView>

// The address a browser reads from an attribute's value: tabs and line
// breaks anywhere are ignored, and so are controls and spaces at either end.
QString addressAsRead(QStringView value);

// Whether an address leads to the web and may be fetched from it at all:
// read as a browser reads it, it is an absolute http or https address with a
// host. Relative addresses would resolve against the page file and reach
// local files. The one rule for the addresses of posts, pictures and links.
bool isWebAddress(QStringView address);
