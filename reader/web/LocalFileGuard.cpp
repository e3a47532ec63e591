#include "reader/web/LocalFileGuard.h"

#include <QDir>
#include <QFileInfo>

void LocalFileGuard::setAllowedFolder(const QString& folder)
{
    mFolder = QDir::cleanPath(QDir(folder).absolutePath());
    if (!mFolder.endsWith(QLatin1Char('/')))
        mFolder += QLatin1Char('/');
}

bool LocalFileGuard::allows(const QString& path) const
{
    if (mFolder.isEmpty() || path.isEmpty())
        return false;
    // ".." and links must not lead out of the folder.
    const QFileInfo file(path);
    const QString real = file.exists() ? file.canonicalFilePath() : QDir::cleanPath(path);
    const QString folder = QFileInfo(mFolder).canonicalFilePath();
    const QString base = folder.isEmpty() ? mFolder : folder + QLatin1Char('/');
    return real.startsWith(base);
}

void LocalFileGuard::interceptRequest(QWebEngineUrlRequestInfo& info)
{
    const QUrl url = info.requestUrl();
    if (!url.isLocalFile())
        return;
    // Opening a page is the program's own doing; the parts of a page are not.
    const auto type = info.resourceType();
    if (type == QWebEngineUrlRequestInfo::ResourceTypeMainFrame ||
        type == QWebEngineUrlRequestInfo::ResourceTypeSubFrame)
        return;
    if (!allows(url.toLocalFile()))
        info.block(true);
}
