#include "viewer/RequestGuard.h"

#include "forum/PictureAddress.h"
#include "reader/PostWindow.h"

#include <QDir>
#include <QFileInfo>

void RequestGuard::setAllowedFolder(const QString& folder)
{
    mFolder = QDir::cleanPath(QDir(folder).absolutePath());
    if (!mFolder.endsWith(QLatin1Char('/')))
        mFolder += QLatin1Char('/');
}

bool RequestGuard::allows(const QString& path) const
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

void RequestGuard::interceptRequest(QWebEngineUrlRequestInfo& info)
{
    const QUrl url = info.requestUrl();
    const auto type = info.resourceType();
    // The program's pages hold no frames; a frame would be a post's doing.
    if (type == QWebEngineUrlRequestInfo::ResourceTypeSubFrame) {
        info.block(true);
        return;
    }
    const bool page = type == QWebEngineUrlRequestInfo::ResourceTypeMainFrame;
    if (url.isLocalFile()) {
        // Opening a page is the program's own doing; the parts of a page are not.
        if (!page && !allows(url.toLocalFile()))
            info.block(true);
        return;
    }
    const QString scheme = url.scheme();
    // A long view's page asks for its posts with XMLHttpRequest; a post's
    // picture or link never reaches that scheme.
    if (scheme == PostWindow::kScheme) {
        info.block(type != QWebEngineUrlRequestInfo::ResourceTypeXhr);
        return;
    }
    if (scheme == QLatin1String("data") || scheme == QLatin1String("blob") ||
        scheme == QLatin1String("zorv") || scheme == QLatin1String("about") ||
        scheme == PictureAddress::kScheme)
        return;
    // Everything else would reach the network: the engine asks for
    // nothing there. Pictures from the web come through the picture scheme,
    // which fetches them as every address a post names is fetched.
    info.block(true);
}
