#pragma once

#include <QWebEngineUrlSchemeHandler>

// Answers every request for a "zorv" address with a refusal: command links
// are caught before they navigate, and nothing is ever loaded from them.
class CommandLinkSchemeHandler : public QWebEngineUrlSchemeHandler
{
    Q_OBJECT
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    void requestStarted(QWebEngineUrlRequestJob* job) override;
};
