#pragma once

#include <QString>

// The welcome page the viewer shows when a starter is picked: the three steps
// of using the program, with a screenshot of each from programFolder/help.
namespace HelpPage {
QString build(const QString& programFolder);
// Where the program's data (the help pictures) lives: beside the executable
// in a build tree, share/velmora once installed.
QString programFolder();
} // namespace HelpPage
