#pragma once

#include "fixture/FixtureServer.h"

// Answers of the fixture forum under which a page cannot be read.
namespace FailingResponses {

inline FixtureServer::Response notFound()
{
    FixtureServer::Response response;
    response.status = 404;
    response.body = "<html><body><h1>『错误』 Not Found</h1></body></html>";
    return response;
}

inline FixtureServer::Response picture()
{
    FixtureServer::Response response;
    response.contentType = "image/png";
    response.body = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(100, 'x');
    return response;
}

inline FixtureServer::Response brokenCompression()
{
    FixtureServer::Response response;
    response.body =
        QByteArray("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10) + QByteArray(200, '\x55');
    response.headers = "Content-Encoding: gzip\r\n";
    return response;
}

// Takes the request and never answers.
inline FixtureServer::Response silence()
{
    FixtureServer::Response response;
    response.hang = true;
    return response;
}

} // namespace FailingResponses
