#include "net/ArchiveListing.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QRegularExpression>

namespace ArchiveListing {

Read read(const QByteArray& json)
{
    Read result;
    const QByteArray trimmed = json.trimmed();
    // An address never captured is listed as nothing at all.
    if (trimmed.isEmpty()) {
        result.ok = true;
        return result;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(trimmed, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return result;
    const QJsonArray table = document.array();
    result.ok = true;
    if (table.isEmpty())
        return result;
    // The first row names the fields, in the order asked for or the
    // archive's own.
    const QJsonArray names = table.at(0).toArray();
    qsizetype timestampAt = -1, originalAt = -1, statusAt = -1;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString name = names.at(i).toString();
        if (name == QLatin1String("timestamp"))
            timestampAt = i;
        else if (name == QLatin1String("original"))
            originalAt = i;
        else if (name == QLatin1String("statuscode"))
            statusAt = i;
    }
    if (timestampAt < 0 || originalAt < 0) {
        result.ok = false;
        return result;
    }
    static const QRegularExpression fullTimestamp(QStringLiteral("^\\d{14}$"));
    for (qsizetype r = 1; r < table.size(); ++r) {
        const QJsonArray row = table.at(r).toArray();
        const QString timestamp = row.at(timestampAt).toString();
        const QString original = row.at(originalAt).toString();
        if (!fullTimestamp.match(timestamp).hasMatch() || original.isEmpty())
            continue;
        // Captures of a redirect, an error or a page the archive could not
        // reach hold no posts.
        if (statusAt >= 0 && row.at(statusAt).toString() != QLatin1String("200"))
            continue;
        result.rows.append(Row{timestamp, original});
    }
    return result;
}

} // namespace ArchiveListing
