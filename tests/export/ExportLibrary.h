#pragma once

#include "support/TempDir.h"

#include "fixture/ForumFixture.h"
#include "store/Library.h"

#include <QString>

#include <memory>

// A fresh library per test, filled the way a download fills it, and a folder
// for the exported files.
class ExportLibrary
{
public:
    ExportLibrary();

    Library& library() { return *mLibrary; }
    QString path(const QString& name) const { return mDir.path(name); }
    QString folder() const { return mDir.root(); }

    // Stores the thread as a download does: every page as the forum serves
    // it (GBK bytes), decoded and read by the page parser.
    qint32 storeThread(const FixtureThread& thread);
    // Stores a page's posts exactly as given, as an older library may hold them.
    void storePage(qint32 threadId, const QString& pageId, const QList<PagePost>& posts);
    // The names of the files in the folder, sorted.
    QStringList files() const;

private:
    TempDir mDir;
    std::unique_ptr<Library> mLibrary;
};

// A thread in the forum's layout with the markup strangers put in posts:
// scripts, frames, event handlers, unclosed and stray tags, no-break spaces,
// entities, pictures with their real address in "original", and a title with
// the characters markup is made of. Three pages; a fourth, stored as an
// older library holds it, carries control characters and broken markup.
FixtureThread hostileThread();
// The raw posts of that fourth page.
QList<PagePost> brokenPage();
