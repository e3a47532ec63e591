#pragma once

#include <QPair>
#include <QStringList>

#include <functional>
#include <future>
#include <optional>

class Library;

// A library's starters (Library::starters()) read on a thread of their own,
// through a read-only connection to its file, while the window paints. They
// serve only the same library, and only while it is as it was when they
// were asked for.
class StarterRead
{
public:
    // order puts the names in the order they are shown in, on that thread
    // too.
    StarterRead(Library& library, std::function<void(QStringList&)> order);
    // Waits for the thread.
    ~StarterRead();
    StarterRead(const StarterRead&) = delete;
    StarterRead& operator=(const StarterRead&) = delete;

    // The starters read, in order, waiting for them if need be; none when
    // library is another one, has changed since, or they could not be read.
    std::optional<QStringList> take(Library& library);

private:
    const Library* mLibrary;
    std::optional<QPair<qint64, qint64>> mStamp;
    std::future<std::optional<QStringList>> mNames;
};
