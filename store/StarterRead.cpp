/*
 * Reads the starters on a second thread and hands them over once, if the library's change stamp
 * still equals the one taken before the read began. A failed read and an outdated one look the
 * same to the caller: no value.
 */
#include "store/StarterRead.h"

#include "store/Database.h"
#include "store/Library.h"
#include "store/StoreFailure.h"

#include <utility>

StarterRead::StarterRead(Library& library, std::function<void(QStringList&)> order)
    : mLibrary(&library), mStamp(library.database().changeStamp())
{
    // The thread gets its own path and order and opens its own connection, so it touches neither
    // library nor this object.
    mNames = std::async(std::launch::async,
                        [path = library.path(), order = std::move(order)]() -> std::optional<QStringList> {
                            try {
                                const std::unique_ptr<Database> db = Database::open(path, true);
                                StoreResult<QStringList> names = Library::startersIn(*db);
                                if (!names.ok())
                                    return std::nullopt;
                                order(names.value);
                                return std::move(names.value);
                            } catch (const StoreFailure&) {
                                return std::nullopt;
                            }
                        });
}

StarterRead::~StarterRead()
{
    if (mNames.valid())
        mNames.wait();
}

std::optional<QStringList> StarterRead::take(Library& library)
{
    // get() empties the future, so a second call ends here.
    if (!mNames.valid())
        return std::nullopt;
    std::optional<QStringList> names = mNames.get();
    // Without a stamp a change could not be noticed, so the names are dropped.
    if (&library != mLibrary || !mStamp || library.database().changeStamp() != mStamp)
        return std::nullopt;
    return names;
}
