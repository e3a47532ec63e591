#pragma once

#include <QString>

// The text over the thread list: the chosen node's path in the tree and what
// it holds.
namespace TitleTexts {

// A starter chosen: "Velmora Downloader\楼主下共 2 篇帖子。 ".
QString ofStarter(const QString& path, int threads);
// The root chosen: "Velmora Downloader共 2 位作者。 ", one starter without
// the spaces ("…共1位作者。 ").
QString ofRoot(const QString& path, int starters);

} // namespace TitleTexts
