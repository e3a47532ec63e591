#include "forum/ThreadKey.h"

#include <QRegularExpression>

namespace {

// A board key and a thread id as the forum writes them; nothing longer is
// taken, so that a key's text (board, "-", id) always fits the library's
// field of 50 characters.
const QString kBoard = QStringLiteral("([A-Za-z0-9]{1,31})");
const QString kId = QStringLiteral("([0-9]{1,18})");

const QRegularExpression& oldForm()
{
    static const QRegularExpression form(
        QStringLiteral("/(?:publicforum|techforum)/content/%1/[0-9]+/%2\\.shtml$")
            .arg(kBoard, kId));
    return form;
}

const QRegularExpression& laterForm()
{
    static const QRegularExpression form(
        QStringLiteral("/post-%1-%2-[0-9]{1,9}\\.shtml$").arg(kBoard, kId));
    return form;
}

const QRegularExpression& keyForm()
{
    static const QRegularExpression form(QStringLiteral("^%1-%2$").arg(kBoard, kId));
    return form;
}

} // namespace

QString ThreadKey::text() const
{
    return board + QLatin1Char('-') + id;
}

std::optional<ThreadKey> ThreadKey::fromText(const QString& text)
{
    const QRegularExpressionMatch match = keyForm().match(text);
    if (!match.hasMatch())
        return std::nullopt;
    return ThreadKey{match.captured(1), match.captured(2)};
}

std::optional<ThreadKey> ThreadKey::ofAddress(const QString& address)
{
    // The page's file name closes the address's path: an archived address
    // holds the archive's own path before the forum's, and a thread's
    // address in a query (a link's target) is not this page's.
    const QString path = pathPart(address);
    for (const QRegularExpression* form : {&laterForm(), &oldForm()}) {
        const QRegularExpressionMatch match = form->match(path);
        if (match.hasMatch())
            return ThreadKey{match.captured(1), match.captured(2)};
    }
    return std::nullopt;
}

QString ThreadKey::pathPart(const QString& address)
{
    const QString trimmed = address.trimmed();
    qsizetype end = 0;
    while (end < trimmed.size() && trimmed.at(end) != u'?' && trimmed.at(end) != u'#')
        ++end;
    return trimmed.left(end);
}

QString ThreadKey::laterAddress(int page) const
{
    return QStringLiteral("http://bbs.tianya.cn/post-%1-%2-%3.shtml").arg(board, id).arg(page);
}
