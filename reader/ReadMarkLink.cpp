#include "reader/ReadMarkLink.h"

#include "reader/ArticlesPage.h"

#include <QStringList>
#include <QUrl>

namespace ReadMarkLink {

namespace {

std::optional<bool> flag(const QString& text)
{
    if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    return std::nullopt;
}

std::optional<qint32> number(const QString& text)
{
    bool ok = false;
    const qint32 value = text.trimmed().toInt(&ok);
    return ok ? std::optional<qint32>(value) : std::nullopt;
}

} // namespace

bool isCommandLink(const QString& address)
{
    return address.section(QLatin1Char(':'), 0, 0) == QLatin1String("zorv");
}

std::optional<ReadMark> parse(const QString& address)
{
    if (!isCommandLink(address))
        return std::nullopt;
    const QStringList pieces = address.split(QLatin1Char('/'));
    if (pieces.size() < 3)
        return std::nullopt;
    const QStringList fields = pieces.at(2).split(QLatin1Char('|'));
    if (fields.size() != 6 || fields.at(0) != QLatin1String("Showstyle"))
        return std::nullopt;
    const auto post = number(fields.at(1));
    const auto topic = number(fields.at(2));
    const auto showAll = flag(fields.at(4));
    const auto withStarter = flag(fields.at(5));
    if (!post || !topic || !showAll || !withStarter)
        return std::nullopt;
    ReadMark mark;
    mark.postId = *post;
    mark.view.topicId = *topic;
    mark.view.author = QUrl::fromPercentEncoding(fields.at(3).toUtf8());
    mark.view.showAll = *showAll;
    mark.view.withStarter = *withStarter;
    return mark;
}

QString build(qint32 postId, const ArticlesView& view)
{
    return QStringLiteral("zorv://Showstyle|%1|%2|%3|%4|%5/")
        .arg(postId)
        .arg(view.topicId)
        .arg(ArticlesPage::encodeLinkName(view.author),
             view.showAll ? QStringLiteral("True") : QStringLiteral("False"),
             view.withStarter ? QStringLiteral("True") : QStringLiteral("False"));
}

} // namespace ReadMarkLink
