// Writes libraries of the old Windows program (Jet 4 files) of a number of
// posts, of Chinese text with the forum's markup in threads of 500 posts,
// then times mdbtools' `mdb-export` of the posts table and the import of
// the file into a new library (reading, storing, indexing for search), and
// prints both side by side.
//   bench_import [POSTS...]   (3,000 and 100,000 posts by default)
#include "import/JetLibraryImport.h"
#include "jet/OldLibrary.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <random>

namespace {

// Both the number of threads made and the thread each post goes to derive from this, so the two
// stay in step.
constexpr int kPostsPerThread = 500;

const QString kCharacters = QStringLiteral("的一是在不了有和人这中大为上个国我以要他时来用们生到作地于出就分对成会可主发年"
                                           "动同工也能下过子说产种面而方后多定行学法所民得经十三之进着等部度家电力里如水化"
                                           "高自二理起小物现实加量都两体制机当使点从业本去把性好应开它合还因由其些然前外天");

OldLibrary makeLibrary(qint64 posts)
{
    // The fixed seed makes repeated runs of one build write the same text, so their times can be
    // compared.
    std::mt19937 random(42);
    std::uniform_int_distribution<qsizetype> character(0, kCharacters.size() - 1);
    std::uniform_int_distribution<int> length(40, 600);
    OldLibrary old;
    old.categories = {{1, QStringLiteral("文学"), 0}, {2, QStringLiteral("游记"), 1}};
    // Rounds up so that a partly filled last thread still gets its row: 3,000 posts make 6
    // threads, 501 make 2.
    const qint64 threads = (posts + kPostsPerThread - 1) / kPostsPerThread;
    for (qint64 t = 0; t < threads; ++t)
        old.threads.append({t + 1, QStringLiteral("【原创】长帖 %1").arg(t), t % 3 == 0 ? std::optional<qint64>(2) : std::nullopt,
                            std::nullopt, QStringLiteral("楼主%1").arg(t % 40),
                            QStringLiteral("http://bbs.tianya.cn/post-free-%1-1.shtml").arg(100000 + t)});
    for (qint64 i = 0; i < posts; ++i) {
        QString body = QStringLiteral("　　");
        // Counting down places the breaks: a body of 200 characters gets one after n = 160 and one
        // after n = 80. The loop ends at n = 1, so no body ends with a break.
        for (int n = length(random); n > 0; --n) {
            body += kCharacters.at(character(random));
            if (n % 80 == 0)
                body += QStringLiteral("<br>　　");
        }
        // Matches the t + 1 given to the threads above: posts 0 to 499 go to thread 1, post 500
        // starts thread 2.
        const qint64 thread = i / kPostsPerThread + 1;
        // The author, day and time together repeat every 25,200 posts, so the number at the end
        // keeps the titles distinct. The page runs from 1 to 5 within a thread, 100 posts to each:
        // i = 730 gives 230 / 100 + 1 = 3.
        old.posts.append({i + 1,
                          QStringLiteral("作者：网友%1　回复日期：2010-03-%2 10:%3:%4")
                              .arg(i % 300)
                              .arg(i % 28 + 1, 2, 10, QLatin1Char('0'))
                              .arg(i / 60 % 60, 2, 10, QLatin1Char('0'))
                              .arg(i % 60, 2, 10, QLatin1Char('0')) +
                              QStringLiteral(" #%1").arg(i),
                          body, thread, QString::number(i % kPostsPerThread / 100 + 1), i % 3 == 0});
    }
    return old;
}

// Returns the wall time of the whole process, its start included, or -1 when it exits with an
// error code.
double mdbExportSeconds(const QString& path)
{
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start(QStringLiteral("mdb-export"), {path, QStringLiteral("tblArticles")});
    // -1 turns off the default time-out of 30 seconds, which a large table could exceed.
    process.waitForFinished(-1);
    if (process.exitCode() != 0)
        return -1;
    return timer.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QList<qint64> sizes;
    for (const QString& arg : app.arguments().mid(1))
        sizes.append(arg.toLongLong());
    if (sizes.isEmpty())
        sizes = {3000, 100000};
    // The import is done when its unit is committed; indexing the posts for
    // search follows in a unit of its own and is shown apart.
    out << "posts\tfile MB\tmdb-export s\timport s\timport/mdb-export\tthen indexing s\n";
    for (const qint64 posts : sizes) {
        // A directory for each size, removed at the end of the round, so the import target never
        // exists beforehand.
        QTemporaryDir dir;
        const QString old = dir.filePath(QStringLiteral("old.mdb"));
        if (!makeLibrary(posts).write(old)) {
            out << "could not write " << old << "\n";
            return 1;
        }
        const double exportSeconds = mdbExportSeconds(old);
        QElapsedTimer timer;
        timer.start();
        qint64 readingDone = 0;
        const JetImportResult result = JetLibraryImport::intoFile(
            old, dir.filePath(QStringLiteral("new.mdb")), [&](JetLibraryImport::Stage stage, qint64, qint64) {
                // Only the first report of the indexing stage is kept, as it marks the end of
                // storing; 0 means not seen yet.
                if (stage == JetLibraryImport::Stage::Indexing && readingDone == 0)
                    readingDone = timer.nsecsElapsed();
            });
        const double importSeconds = timer.nsecsElapsed() / 1e9;
        // Without any report of indexing the whole run counts as storing.
        if (readingDone == 0)
            readingDone = timer.nsecsElapsed();
        // A short count fails too, so an incomplete import never yields a time.
        if (!result.ok() || result.counts.postsAdded != posts) {
            out << "import failed: " << result.message << "\n";
            return 1;
        }
        const double stored = readingDone / 1e9;
        // The ratio leaves indexing out: storing done at 2 s, the export 1 s and the whole import
        // 3.5 s print 2.00 and then 1.50.
        out << posts << '\t' << QString::number(QFileInfo(old).size() / 1e6, 'f', 1) << '\t'
            << QString::number(exportSeconds, 'f', 2) << '\t' << QString::number(stored, 'f', 2) << '\t'
            << QString::number(stored / exportSeconds, 'f', 2) << '\t'
            << QString::number(importSeconds - stored, 'f', 2) << "\n";
        // Shows each row before the next, possibly much longer, size begins.
        out.flush();
    }
    return 0;
}
