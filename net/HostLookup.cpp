/*
 * Answers from mKept while an entry lasts; otherwise callers gather in mWaiting under the host,
 * and the first one starts the look-up that answers them all.
 */
#include "net/HostLookup.h"

#include <QHostInfo>
#include <QTimer>

void HostLookup::lookUp(const QString& host, QObject* context, Done done)
{
    const auto kept = mKept.constFind(host);
    if (kept != mKept.constEnd() && !kept->until.hasExpired()) {
        QTimer::singleShot(0, context, [done, answer = kept->answer] { done(answer); });
        return;
    }
    QList<Waiting>& waiting = mWaiting[host];
    waiting.append({context, std::move(done)});
    if (waiting.size() > 1)
        return;
    QHostInfo::lookupHost(host, this, [this, host](const QHostInfo& info) {
        Answer found;
        if (info.error() == QHostInfo::NoError)
            found.addresses = info.addresses();
        else
            found.error = info.errorString();
        answer(host, found);
    });
}

void HostLookup::answer(const QString& host, const Answer& answer)
{
    // Failures are kept as long as successes. Storing the answer and taking the list before the
    // callbacks run lets a callback look up the same host again.
    mKept.insert(host, {answer, QDeadlineTimer(kKeepMs)});
    const QList<Waiting> waiting = mWaiting.take(host);
    for (const Waiting& w : waiting) {
        if (w.context)
            w.done(answer);
    }
}
