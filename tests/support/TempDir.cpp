/*
 * Makes a uniquely named temporary folder and builds paths inside it.
 */
#include "TempDir.h"

TempDir::TempDir() : mDir(QDir::tempPath() + QStringLiteral("/velmora-test-XXXXXX")) {}

QString TempDir::path(const QString& name) const
{
    return mDir.filePath(name);
}
