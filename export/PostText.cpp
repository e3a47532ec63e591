#include "export/PostText.h"

#include "download/HtmlDocument.h"
#include "export/XmlText.h"
#include "reader/PostBody.h"
#include "reader/PostPageWriter.h"

namespace PostText {

QString headerLine(const QString& storedHeader)
{
    return XmlText::printable(PostPageWriter::headerText(storedHeader)).trimmed();
}

QString fromBody(const QString& storedBody)
{
    const std::shared_ptr<HtmlDocument> document = HtmlDocument::parse(PostBody::safe(storedBody));
    const HtmlCollection bodies = document->getElementsByTagName(QStringLiteral("body"));
    if (bodies.length() == 0)
        return {};
    QString text = XmlText::printable(bodies.item(0).innerText());
    // Line breaks that end a body would only stretch the gap to the next post.
    while (text.endsWith(u'\n') || text.endsWith(u'\t'))
        text.chop(1);
    return text;
}

} // namespace PostText
