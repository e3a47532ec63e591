#pragma once

#include <QProcessEnvironment>
#include <QString>

// Where the post view page is written: "TEMP.html" in the user's temporary
// folder. That is the folder named by the environment variable "temp" (its
// name matched without regard to case) when it is set; otherwise a folder of
// this user's own under the system's temporary folder, readable by nobody
// else, so that no other user can put a file in the page's place.
namespace PageFile {

inline const QString kFileName = QStringLiteral("TEMP.html");

// The folder named by "temp" (any letter case); empty when unset or empty.
// Several spellings: the first in sorted order of the names ("TEMP" first).
QString temporaryFolderFromEnvironment(const QProcessEnvironment& environment);

// The private fallback folder under systemTemp, made with mode 0700 when it
// is missing. A folder of that name that is not ours, or that others may
// enter, is not used: a fresh private folder is made instead. Empty when
// nothing could be made.
QString privateFolder(const QString& systemTemp);

// The page file's path for this process.
QString path(const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

} // namespace PageFile
