#pragma once

#include <QString>
#include <QWebEngineUrlRequestInterceptor>

// What the viewer's pages may fetch. Posts come from the forum and may name
// anything, so a page may show pictures from the program's own folder (the
// help page's) and through the picture scheme (the library, and the web when
// the user allowed it); it loads no frame, no other local file and nothing
// from the network itself. Pages the program opens itself are not affected.
class RequestGuard : public QWebEngineUrlRequestInterceptor
{
    Q_OBJECT
public:
    explicit RequestGuard(QObject* parent = nullptr) : QWebEngineUrlRequestInterceptor(parent) {}

    // The folder whose files pages may use.
    void setAllowedFolder(const QString& folder);
    QString allowedFolder() const { return mFolder; }

    // Whether a page may load the local file at that path as one of its parts.
    bool allows(const QString& path) const;

    void interceptRequest(QWebEngineUrlRequestInfo& info) override;

private:
    QString mFolder; // clean, absolute, ending in "/"
};
