#pragma once

#include <QString>
#include <QWebEngineUrlRequestInterceptor>

// What the viewer's pages may fetch. Posts come from the forum and may name
// anything, so a page may show pictures from the program's own folder (the
// help page's), from the library and, when the user allowed it, from the web; it
// loads no frame, no other local file and nothing else from the network.
// Pages the program opens itself are not affected.
class RequestGuard : public QWebEngineUrlRequestInterceptor
{
    Q_OBJECT
public:
    explicit RequestGuard(QObject* parent = nullptr) : QWebEngineUrlRequestInterceptor(parent) {}

    // The folder whose files pages may use.
    void setAllowedFolder(const QString& folder);
    QString allowedFolder() const { return mFolder; }
    // Whether pictures from the web may load.
    void setWebPictures(bool allowed) { mWebPictures = allowed; }
    bool webPictures() const { return mWebPictures; }

    // Whether a page may load the local file at that path as one of its parts.
    bool allows(const QString& path) const;

    void interceptRequest(QWebEngineUrlRequestInfo& info) override;

private:
    QString mFolder; // clean, absolute, ending in "/"
    bool mWebPictures = false;
};
