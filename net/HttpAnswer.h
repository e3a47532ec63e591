#pragma once

#include <QString>

class QNetworkReply;

// What a server's answer says, read the same way for pages and pictures.
namespace HttpAnswer {

// The media type of a Content-Type value, without its parameters, in lower
// case: "text/html; charset=gbk" gives "text/html".
QString mediaType(const QString& contentType);
// An answer of status 400 or above in the user's words
// ("服务器回答 HTTP 404 Not Found"); empty for any other answer.
QString statusFailure(const QNetworkReply& reply);

} // namespace HttpAnswer
