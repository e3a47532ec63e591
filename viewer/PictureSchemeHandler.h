#pragma once

#include "store/PictureStore.h"

#include <QWebEngineUrlSchemeHandler>

#include <functional>
#include <optional>

// Answers the pages' picture addresses (PictureAddress) from the library:
// the picture's bytes with the type they were stored with. A picture the
// library lacks loads from the web only when the user allowed web pictures;
// otherwise the page shows its alternative text in its place.
class PictureSchemeHandler : public QWebEngineUrlSchemeHandler
{
    Q_OBJECT
public:
    // The picture at a real address, from wherever the window keeps them;
    // none when it holds no bytes for it.
    using Source = std::function<std::optional<StoredPicture>(const QString& address)>;

    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    void setSource(Source source) { mSource = std::move(source); }
    void setWebPictures(bool allowed) { mWebPictures = allowed; }

    void requestStarted(QWebEngineUrlRequestJob* job) override;

private:
    Source mSource;
    bool mWebPictures = false;
};
