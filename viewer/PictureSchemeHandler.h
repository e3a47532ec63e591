#pragma once

#include "net/HostLookup.h"
#include "net/PictureBudget.h"
#include "store/PictureStore.h"

#include <QNetworkAccessManager>
#include <QWebEngineUrlSchemeHandler>

#include <functional>
#include <optional>

// Answers the pages' picture addresses (PictureAddress) from the library:
// the picture's bytes with the type they were stored with, when its size
// can be shown (PictureType::sizeProblem; a library of an earlier version
// may hold pictures no decoder should be given). A picture the library
// lacks is fetched from the web only when the user allowed web pictures,
// and then as every picture a post names is fetched (PictureFetch): never
// from this machine or the reader's network, only a picture of a bounded
// size, the bytes of all on their way within one budget. Otherwise the page
// shows its alternative text in its place. The engine itself never reaches
// the web.
class PictureSchemeHandler : public QWebEngineUrlSchemeHandler
{
    Q_OBJECT
public:
    // The picture at a real address, from wherever the window keeps them;
    // none when it holds no bytes for it.
    using Source = std::function<std::optional<StoredPicture>(const QString& address)>;

    explicit PictureSchemeHandler(QObject* parent = nullptr);

    void setSource(Source source) { mSource = std::move(source); }
    void setWebPictures(bool allowed) { mWebPictures = allowed; }
    bool webPictures() const { return mWebPictures; }
    // Fetches within budget, shared with the program's other picture
    // fetches, instead of a budget of its own.
    void shareBudget(PictureBudget& budget) { mBudget = &budget; }

    void requestStarted(QWebEngineUrlRequestJob* job) override;

private:
    void fetchFromWeb(QWebEngineUrlRequestJob* job, const QString& address);

    Source mSource;
    bool mWebPictures = false;
    QNetworkAccessManager mNetwork;
    HostLookup mLookup;
    PictureBudget mOwnBudget;
    PictureBudget* mBudget = &mOwnBudget;
};
