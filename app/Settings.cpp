/*
 * Reads and writes the program's settings in the QSettings store it was given, and works out the
 * default library's path. Nothing is cached: getters read the store at each call and supply the
 * default for an absent value. Setters sync at once, so that saved() can tell directly afterwards
 * whether writing failed. Numbers and switches are kept as text and checked when read, not when
 * written.
 */
#include "app/Settings.h"

#include "download/ThreadDownload.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace {
const QString kGroup = QStringLiteral("cfg");
// These names are the stored format: renaming one leaves the user's saved value unread and brings
// back the default.
const QString kDbPath = QStringLiteral("cfg/dbPath");
const QString kMinsize = QStringLiteral("cfg/Minsize");
const QString kWebPictures = QStringLiteral("cfg/WebPictures");
const QString kKeepPictures = QStringLiteral("cfg/KeepPictures");
const QString kPageDeadline = QStringLiteral("cfg/PageDeadline");
const QString kPagesAtOnce = QStringLiteral("cfg/PagesAtOnce");
const QString kWindowGeometry = QStringLiteral("window/geometry");
const QString kSplitterGroup = QStringLiteral("window/splitter-");
} // namespace

Settings::Settings(QSettings& store) : mStore(store) {}

QByteArray Settings::windowGeometry() const
{
    return mStore.value(kWindowGeometry).toByteArray();
}

void Settings::setWindowGeometry(const QByteArray& geometry)
{
    mStore.setValue(kWindowGeometry, geometry);
    mStore.sync();
}

QByteArray Settings::splitterState(const QString& splitter) const
{
    // Each splitter has its own key made from its name, so "main" is kept under
    // "window/splitter-main"; changing the name loses the saved position.
    return mStore.value(kSplitterGroup + splitter).toByteArray();
}

void Settings::setSplitterState(const QString& splitter, const QByteArray& state)
{
    mStore.setValue(kSplitterGroup + splitter, state);
    mStore.sync();
}

QString Settings::dbPath(const QString& fallback) const
{
    // The fallback serves only when the key is absent; a stored empty text is returned as it is.
    return mStore.value(kDbPath, fallback).toString();
}

void Settings::setDbPath(const QString& path)
{
    mStore.setValue(kDbPath, path);
    mStore.sync();
}

QString Settings::minsize() const
{
    return mStore.value(kMinsize, QStringLiteral("1")).toString();
}

void Settings::setMinsize(const QString& value)
{
    mStore.setValue(kMinsize, value);
    mStore.sync();
}

bool Settings::webPictures() const
{
    // Only "1" switches this on, so an unreadable value means off, like an absent one.
    return mStore.value(kWebPictures, QStringLiteral("0")).toString().trimmed() ==
           QLatin1String("1");
}

void Settings::setWebPictures(bool allowed)
{
    mStore.setValue(kWebPictures, allowed ? QStringLiteral("1") : QStringLiteral("0"));
    mStore.sync();
}

bool Settings::keepPictures() const
{
    // The test is the reverse of webPictures(): only "0" switches this off, so an unreadable value
    // keeps the default, on.
    return mStore.value(kKeepPictures, QStringLiteral("1")).toString().trimmed() !=
           QLatin1String("0");
}

void Settings::setKeepPictures(bool keep)
{
    mStore.setValue(kKeepPictures, keep ? QStringLiteral("1") : QStringLiteral("0"));
    mStore.sync();
}

int Settings::pageDeadline() const
{
    bool ok = false;
    // An absent value reads as empty text, which fails the conversion and gives the default. A
    // number out of range is replaced, not moved to the nearest bound: "5" gives 120, not 10.
    const int seconds = mStore.value(kPageDeadline).toString().trimmed().toInt(&ok);
    if (!ok || seconds < kMinimumPageDeadline || seconds > kMaximumPageDeadline)
        return kDefaultPageDeadline;
    return seconds;
}

void Settings::setPageDeadline(int seconds)
{
    mStore.setValue(kPageDeadline, QString::number(seconds));
    mStore.sync();
}

int Settings::pagesAtOnce() const
{
    bool ok = false;
    const int pages = mStore.value(kPagesAtOnce).toString().trimmed().toInt(&ok);
    // Unlike the page deadline, a number outside the bounds is brought within them instead of
    // being replaced by the default.
    return ok ? ThreadDownload::pagesAtOnceWithinBounds(pages) : ThreadDownload::kDefaultPagesAtOnce;
}

void Settings::setPagesAtOnce(int pages)
{
    mStore.setValue(kPagesAtOnce, QString::number(pages));
    mStore.sync();
}

bool Settings::saved() const
{
    return mStore.status() == QSettings::NoError;
}

QString Settings::defaultLibraryFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Velmora");
}

QString Settings::defaultLibraryPath()
{
    // Startup::openLibrary() compares the library's path with this text to decide whether it may
    // create the folder, so its spelling must stay the same from call to call.
    return inDefaultFolder(QStringLiteral("天涯帖子库.mdb"));
}

QString Settings::inDefaultFolder(const QString& fileName)
{
    const QString folder = defaultLibraryFolder();
    const QChar separator = QDir::separator();
    return (folder.endsWith(separator) ? folder : folder + separator) + fileName;
}
