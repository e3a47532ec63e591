#pragma once

#include "download/ThreadDownload.h"

#include <QObject>

#include <memory>

class LibrarySession;
class PictureBudget;
class PictureCollector;
class QLabel;
class QStatusBar;

// The window's side of keeping pictures: while the user wants them kept, a
// PictureCollector follows the open library, so that every page a download
// stores has its pictures fetched beside it; the status bar tells how many
// are still on their way, or why they could not be written.
class PictureCollectorDisplay : public QObject
{
    Q_OBJECT
public:
    static QString pendingText() { return tr("正在保存图片，还有 %1 张"); }

    // Every collector fetches with the options the window's downloads use.
    PictureCollectorDisplay(LibrarySession& session, const ThreadDownload::Options& options,
                            QStatusBar& status, QObject* parent = nullptr);
    ~PictureCollectorDisplay() override;

    // Whether pictures are kept from now on.
    void setKeeping(bool keep);
    // A download or update ended: its failed pictures are tried again by the
    // next one.
    void endRun();
    // Every collector fetches within budget, shared with the viewer's web
    // pictures.
    void sharePictureBudget(PictureBudget& budget) { mBudget = &budget; }
    // The collector of the open library; null while pictures are not kept.
    PictureCollector* collector() const { return mCollector.get(); }
    QLabel& statusLabel() const { return *mLabel; }

signals:
    // A picture was stored: the open thread shows it in its placeholder.
    void pictureStored(const QString& address);

private:
    void follow();
    void showPending(int pending);

    LibrarySession& mSession;
    const ThreadDownload::Options& mOptions;
    QLabel* mLabel;
    std::unique_ptr<PictureCollector> mCollector;
    PictureBudget* mBudget = nullptr;
    bool mKeep = false;
};
