#include "export/PostText.h"

#include "download/HtmlDocument.h"
#include "export/XmlText.h"
#include "reader/PostBody.h"

namespace PostText {

QString fromBody(const QString& storedBody)
{
    const std::shared_ptr<HtmlDocument> document = HtmlDocument::parse(PostBody::safe(storedBody));
    const HtmlCollection bodies = document->getElementsByTagName(QStringLiteral("body"));
    return bodies.length() == 0 ? QString() : XmlText::printable(bodies.item(0).innerText());
}

} // namespace PostText
