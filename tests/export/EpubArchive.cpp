/*
 * Reads a finished zip archive through libzip. The constructor goes over the entries once and
 * keeps their names and whether each is uncompressed; text() opens the archive again by its path
 * for each entry it reads. No handle is held between calls, so the file must stay in place while
 * texts are wanted.
 */
#include "EpubArchive.h"

#include <QFile>

#include <zip.h>

#include <memory>

namespace {

using Archive = std::unique_ptr<zip_t, decltype(&zip_discard)>;

Archive openArchive(const QString& path)
{
    int code = 0;
    // Opened read-only, and closed by zip_discard, which writes nothing back.
    return Archive(zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code), &zip_discard);
}

} // namespace

EpubArchive::EpubArchive(const QString& path) : mPath(path)
{
    const Archive archive = openArchive(path);
    if (!archive)
        return;
    mOpen = true;
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        zip_stat_index(archive.get(), zip_uint64_t(i), 0, &stat);
        mNames.append(QString::fromUtf8(stat.name));
        mStored.append(stat.comp_method == ZIP_CM_STORE);
    }
}

bool EpubArchive::isStored(const QString& name) const
{
    // mNames and mStored run in step, so one index serves both; an unknown name gives -1 and
    // counts as not stored.
    const qsizetype index = mNames.indexOf(name);
    return index >= 0 && mStored.at(index);
}

QString EpubArchive::text(const QString& name) const
{
    const Archive archive = openArchive(mPath);
    if (!archive)
        return {};
    zip_file_t* file = zip_fopen(archive.get(), name.toUtf8().constData(), 0);
    if (!file)
        return {};
    QByteArray bytes;
    char buffer[65536];
    zip_int64_t read = 0;
    while ((read = zip_fread(file, buffer, sizeof buffer)) > 0)
        bytes.append(buffer, qsizetype(read));
    zip_fclose(file);
    return QString::fromUtf8(bytes);
}

QStringList EpubArchive::chapters() const
{
    QStringList chapters;
    for (const QString& name : mNames) {
        if (name.startsWith(QLatin1String("OEBPS/chapter-")))
            chapters.append(name);
    }
    return chapters;
}
