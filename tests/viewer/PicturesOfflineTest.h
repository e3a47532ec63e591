#pragma once

#include "fixture/FixtureServer.h"
#include "fixture/PictureThread.h"

#include "download/ThreadDownload.h"

#include <QObject>

#include <optional>

class Library;
class PostViewer;

class PicturesOfflineTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void storedPicturesShowWithoutTheNetwork_data();
    void storedPicturesShowWithoutTheNetwork();
    void picturesTooLargeToDecodeAreNeverGivenToTheEngine();

private:
    // Reaches the fixture forum and its picture hosts through the fixture.
    ThreadDownload::Options fixtureOptions() const;
    // Downloads the thread with its pictures kept; none when either did not end well.
    std::optional<DownloadResult> downloadWithPictures(Library& library, const PictureThread& forum,
                                                       const ThreadDownload::Options& options);

    // Shows every post of the thread from a page file, pictures from the
    // library (and the web when allowed); false when it did not load.
    static bool showThread(PostViewer& viewer, Library& library, qint32 threadId,
                           const QString& page, bool webPictures);

    FixtureServer mServer;
};
