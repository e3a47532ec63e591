#include "reader/PageFile.h"

#include <QDir>
#include <QStringList>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace PageFile {

namespace {

#ifdef Q_OS_UNIX
// A folder we may trust with the page: a real folder (no link), owned by us,
// closed to everybody else.
bool isPrivateFolder(const QByteArray& path)
{
    struct stat info;
    if (::lstat(path.constData(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}
#endif

} // namespace

QString temporaryFolderFromEnvironment(const QProcessEnvironment& environment)
{
    QStringList names = environment.keys();
    names.sort();
    for (const QString& name : names) {
        if (name.compare(QLatin1String("temp"), Qt::CaseInsensitive) != 0)
            continue;
        const QString value = environment.value(name);
        if (!value.isEmpty())
            return value;
    }
    return QString();
}

QString privateFolder(const QString& systemTemp)
{
#ifdef Q_OS_UNIX
    const QString folder =
        QDir(systemTemp).filePath(QStringLiteral("velmora-%1").arg(uint(::geteuid())));
    const QByteArray encoded = QFile::encodeName(folder);
    if (::mkdir(encoded.constData(), 0700) == 0 || errno == EEXIST) {
        if (isPrivateFolder(encoded))
            return folder;
    }
    // The name is taken by someone else: a fresh folder of a unique name.
    QByteArray pattern = QFile::encodeName(folder) + "-XXXXXX";
    if (::mkdtemp(pattern.data()))
        return QFile::decodeName(pattern);
    return QString();
#else
    const QString folder = QDir(systemTemp).filePath(QStringLiteral("velmora"));
    QDir().mkpath(folder);
    return folder;
#endif
}

QString path(const QProcessEnvironment& environment)
{
    QString folder = temporaryFolderFromEnvironment(environment);
    if (folder.isEmpty()) {
        // Made once per process: a later call finds the same folder.
        static const QString fallback = privateFolder(QDir::tempPath());
        folder = fallback;
    }
    if (folder.isEmpty())
        return QString();
    return QDir(folder).filePath(kFileName);
}

} // namespace PageFile
