#pragma once

#include <QString>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

class Database;

// The engine's check of a library file for damage, on a thread and a
// connection of its own: the check reads the whole file, which takes
// seconds for a large library, and the library is read meanwhile.
class DamageCheck
{
public:
    // Starts the check of the file at path; finished is called on the
    // check's thread once the verdict is known.
    DamageCheck(const QString& path, std::function<void()> finished);
    // Stops a check still running and waits for its thread.
    ~DamageCheck();
    DamageCheck(const DamageCheck&) = delete;
    DamageCheck& operator=(const DamageCheck&) = delete;

    // Waits for the verdict: true when the file is damaged. A check that
    // could not be run (the file gone, another program holding it) finds
    // no damage.
    bool damaged();

private:
    void run(const QString& path);

    std::function<void()> mFinished;
    std::mutex mMutex;
    std::condition_variable mDone;
    std::optional<bool> mDamaged;
    Database* mDb = nullptr; // the check's connection while it runs
    bool mStopping = false;
    std::thread mThread;
};
