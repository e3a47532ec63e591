#pragma once

#include <QString>
#include <QWebEngineUrlRequestInterceptor>

// Keeps the viewer's pages away from the user's files: a page may show
// pictures and other parts from the program's own folder (the help page's
// pictures), but nothing else on the disk. Posts come from the forum and may
// carry anything; their pages are local files, which could otherwise read
// any file and send it on. Pages the program opens itself are not affected.
class LocalFileGuard : public QWebEngineUrlRequestInterceptor
{
    Q_OBJECT
public:
    explicit LocalFileGuard(QObject* parent = nullptr) : QWebEngineUrlRequestInterceptor(parent) {}

    // The folder whose files pages may use.
    void setAllowedFolder(const QString& folder);
    QString allowedFolder() const { return mFolder; }

    // Whether a page may load the local file at that path as one of its parts.
    bool allows(const QString& path) const;

    void interceptRequest(QWebEngineUrlRequestInfo& info) override;

private:
    QString mFolder; // clean, absolute, ending in "/"
};
