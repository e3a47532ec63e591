#pragma once

#include <QWebEngineUrlSchemeHandler>

#include <memory>

class PostWindow;

// Answers a long view's page when it asks for neighbouring posts
// ("velmora-posts:TOKEN/FIRST/COUNT"): the blocks come from the library,
// built and made safe as the whole page's are. Only the shown window's
// token is answered, only with plain numbers inside its view and counts
// the window allows; anything else is refused.
class PostWindowSchemeHandler : public QWebEngineUrlSchemeHandler
{
    Q_OBJECT
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    void setWindow(std::shared_ptr<const PostWindow> window) { mWindow = std::move(window); }
    void requestStarted(QWebEngineUrlRequestJob* job) override;

private:
    std::shared_ptr<const PostWindow> mWindow;
};
