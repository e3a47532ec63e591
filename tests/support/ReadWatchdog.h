#pragma once

#include <QFile>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

// The resident memory of this process in bytes; 0 when it cannot be read.
// (QFile takes the file for empty: /proc gives its files no size.)
inline qint64 residentBytes()
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return 0;
    long long kilobytes = 0;
    char line[256];
    while (std::fgets(line, sizeof line, status)) {
        if (std::sscanf(line, "VmRSS: %lld kB", &kilobytes) == 1)
            break;
    }
    std::fclose(status);
    return qint64(kilobytes) * 1024;
}

// Watches a step of a test that could read a pipe or a device without end,
// so that the test fails instead of hanging or exhausting the machine. Past
// its patience it opens the named pipes for writing and closes them again,
// over and over: a reader waiting on one gets an empty file and goes on. It
// ends the process when the resident memory grows past a ceiling far above
// what a test may use. It notes the most the memory grew.
class ReadWatchdog
{
public:
    static constexpr qint64 kCeiling = qint64(2) << 30;

    explicit ReadWatchdog(QStringList pipes,
                          std::chrono::milliseconds patience = std::chrono::seconds(10))
        : mPipes(std::move(pipes)), mPatience(patience), mStart(residentBytes()),
          mThread([this] { watch(); })
    {
    }
    ~ReadWatchdog()
    {
        {
            const std::lock_guard lock(mMutex);
            mStopped = true;
        }
        mWake.notify_all();
        mThread.join();
    }
    ReadWatchdog(const ReadWatchdog&) = delete;
    ReadWatchdog& operator=(const ReadWatchdog&) = delete;

    // Whether the step outlasted the patience (and the pipes were opened).
    bool outlasted() const
    {
        const std::lock_guard lock(mMutex);
        return mOutlasted;
    }
    // The most the resident memory grew above where it stood at the start.
    qint64 peakGrowth() const
    {
        const std::lock_guard lock(mMutex);
        return mPeakGrowth;
    }

private:
    void watch()
    {
        const auto begun = std::chrono::steady_clock::now();
        std::unique_lock lock(mMutex);
        while (!mWake.wait_for(lock, std::chrono::milliseconds(20), [this] { return mStopped; })) {
            const qint64 growth = residentBytes() - mStart;
            mPeakGrowth = std::max(mPeakGrowth, growth);
            if (growth > kCeiling) {
                std::fprintf(stderr,
                             "ReadWatchdog: the memory grew by %lld MB; the test is stopped\n",
                             static_cast<long long>(growth >> 20));
                std::fflush(stderr);
                std::_Exit(3);
            }
            if (std::chrono::steady_clock::now() - begun < mPatience)
                continue;
            mOutlasted = true;
            for (const QString& pipe : mPipes) {
                // Fails while nobody reads the pipe; then there is nobody to free.
                const int fd = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0)
                    ::close(fd);
            }
        }
    }

    const QStringList mPipes;
    const std::chrono::milliseconds mPatience;
    const qint64 mStart;
    mutable std::mutex mMutex;
    std::condition_variable mWake;
    bool mStopped = false;
    bool mOutlasted = false;
    qint64 mPeakGrowth = 0;
    std::thread mThread; // last: it starts once the rest is made
};
