#include "export/ExportText.h"

#include "html/XmlText.h"
#include "reader/PostBody.h"
#include "reader/PostHeading.h"
#include "store/Library.h"
#include "store/PostText.h"

namespace ExportText {

QString headerLine(const StoredPost& post)
{
    return XmlText::printable(PostHeading::of(post).line()).trimmed();
}

QString body(const QString& storedBody)
{
    QString text = XmlText::printable(PostText::fromBody(PostBody::safe(storedBody)));
    // Line breaks that end a body would only stretch the gap to the next post.
    while (text.endsWith(u'\n') || text.endsWith(u'\t'))
        text.chop(1);
    return text;
}

} // namespace ExportText
