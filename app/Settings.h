#pragma once

#include <QByteArray>
#include <QString>

class QSettings;

// The program's settings, group "cfg": the default library ("dbPath"),
// whether minimising goes to the notification area ("Minsize"), the time
// a page of a download may take at most ("PageDeadline", in seconds), how
// many pages a download fetches at once ("PagesAtOnce"), whether the viewer
// may load pictures from the web ("WebPictures") and whether downloads keep
// the posts' pictures in the library ("KeepPictures"); and group "window":
// where the main window was left.
class Settings
{
public:
    // Uses the given store; the program passes QSettings("Velmora", "Velmora").
    explicit Settings(QSettings& store);

    QString dbPath(const QString& fallback) const;
    void setDbPath(const QString& path);
    // "1" or "0"; "1" when absent.
    QString minsize() const;
    void setMinsize(const QString& value);
    // Off when absent: showing a stored thread fetches nothing by default.
    bool webPictures() const;
    void setWebPictures(bool allowed);
    // On when absent: a stored thread keeps its pictures.
    bool keepPictures() const;
    void setKeepPictures(bool keep);
    // Within kMinimumPageDeadline … kMaximumPageDeadline; the default when
    // absent or out of range.
    int pageDeadline() const;
    void setPageDeadline(int seconds);
    static constexpr int kDefaultPageDeadline = 120;
    static constexpr int kMinimumPageDeadline = 10;
    static constexpr int kMaximumPageDeadline = 3600;
    // The download's default when absent or not a number; brought within
    // the download's bounds otherwise.
    int pagesAtOnce() const;
    void setPagesAtOnce(int pages);
    // The main window's place and size, and the positions of its splitters
    // by the splitter's name; empty when never saved. Group "window".
    QByteArray windowGeometry() const;
    void setWindowGeometry(const QByteArray& geometry);
    QByteArray splitterState(const QString& splitter) const;
    void setSplitterState(const QString& splitter, const QByteArray& state);

    // Whether the last writes reached the settings store.
    bool saved() const;

    // Where the default library lives: the user's data folder, because the
    // program's own folder is not writable once installed.
    static QString defaultLibraryFolder();
    static QString defaultLibraryPath();
    // A file of that name in the default library folder.
    static QString inDefaultFolder(const QString& fileName);

private:
    QSettings& mStore;
};
