/*
 * Converts thread keys to their stored form and fills in missing ones from the threads' addresses.
 * Both ways go through the same check, so a key that would not read back is not written.
 */
#include "store/ThreadKeys.h"

#include "store/Database.h"
#include "store/Schema.h"

#include <QList>

#include <utility>

namespace ThreadKeys {

QVariant field(const std::optional<ThreadKey>& key)
{
    if (!key)
        return {};
    const QString text = key->text();
    // fitField must return the text unchanged; a shortened one counts as no key.
    if (!ThreadKey::fromText(text) || Schema::fitField(text, Schema::kThreadKeySize) != text)
        return {};
    return text;
}

void fillFromAddresses(Database& db)
{
    // Read whole before any is written, so that the rows read are the rows
    // as they were.
    QList<std::pair<qint64, QVariant>> keys;
    for (Query rows = db.query(QStringLiteral(
             "SELECT ID, Furl FROM tblTopics WHERE ThreadKey IS NULL AND Furl IS NOT NULL"));
         !rows.eof(); rows.next()) {
        // A thread whose address yields no usable key keeps its NULL and is selected again by a
        // later run.
        const QVariant key = field(ThreadKey::ofAddress(rows.text(1)));
        if (!key.isNull())
            keys.append({rows.integer(0), key});
    }
    for (const auto& [id, key] : keys)
        db.execute(QStringLiteral("UPDATE tblTopics SET ThreadKey = ? WHERE ID = ?"), {key, id});
}

} // namespace ThreadKeys
