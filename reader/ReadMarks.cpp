/*
 * Marks posts read in the library and prepares the script that shows this in the page. Only the
 * ids the library returns reach redrawScript, and running the script is left to the caller.
 */
#include "reader/ReadMarks.h"

#include "reader/PostPageWriter.h"
#include "store/Library.h"


namespace ReadMarks {

Marked markUpTo(Library& library, const PostView& view, qint64 postId)
{
    const StoreResult<QList<qint64>> marked = library.markReadUpTo(view, postId);
    Marked result;
    result.error = marked.error;
    if (!marked.ok())
        return result;
    result.ids = marked.value;
    if (!result.ids.isEmpty())
        result.redrawScript = redrawScript(result.ids);
    return result;
}

QString redrawScript(const QList<qint64>& ids)
{
    QString numbers;
    numbers.reserve(ids.size() * 8);
    for (const qint64 id : ids) {
        if (!numbers.isEmpty())
            numbers += QLatin1Char(',');
        numbers += QString::number(id);
    }
    // For id 42 the script looks up the link "s42" and the row "42", each on its own, so either
    // may be missing. The ids are plain numbers and need no escaping.
    return QStringLiteral("(function(ids){for(var i=0;i<ids.length;i++){"
                          "var link=document.getElementById('s'+ids[i]);"
                          "if(link)link.") +
           PostPageWriter::kReadLinkStyle +
           QStringLiteral(";var row=document.getElementById(String(ids[i]));if(row)row.") +
           PostPageWriter::kReadHeaderStyle + QStringLiteral(";}})([") +
           numbers + QStringLiteral("]);");
}

} // namespace ReadMarks
