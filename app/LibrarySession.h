#pragma once

#include "store/StoreError.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class Library;
class Prompts;

// The library the window works with: the one open library, and the file it
// came from or start-up is about to open.
class LibrarySession : public QObject
{
    Q_OBJECT
public:
    explicit LibrarySession(Prompts& prompts, QObject* parent = nullptr);
    ~LibrarySession() override;

    // Opens the file in place of the open library. A file that cannot be
    // opened takes nothing away: the library that was open stays open. The
    // window shows the library at once: its check for damage runs after
    // (Library::DamageCheckTime::InBackground); damage it finds is told to
    // the user, then by damageFound().
    StoreError open(const QString& path);
    void close();
    // The window is on screen: the check for damage of the open library
    // starts now, and those of libraries opened later as they open.
    void startChecks();
    // Told how far an opening that brings an older library up to date has
    // come: posts indexed for the search so far, of total.
    void setUpgradeProgress(std::function<void(qint64 done, qint64 total)> progress)
    {
        mUpgradeProgress = std::move(progress);
    }

    Library* library() const { return mLibrary.get(); }
    bool isOpen() const { return mLibrary != nullptr; }
    // The library file of the session: the open library's, or the one
    // start-up chose before opening it.
    const QString& path() const { return mPath; }
    void setPath(const QString& path) { mPath = path; }

    // True when a library is open; otherwise tells the user that the command
    // needs one. Every command and handler that reads or writes the library
    // asks this first.
    bool require();

signals:
    // Another library is open now.
    void opened();
    // The open library was found damaged after it opened, and the user
    // told: it is read-only now.
    void damageFound();

private:
    Prompts& mPrompts;
    std::unique_ptr<Library> mLibrary;
    QString mPath;
    std::function<void(qint64, qint64)> mUpgradeProgress;
    bool mChecksStarted = false;
};
