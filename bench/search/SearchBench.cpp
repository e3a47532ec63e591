// Builds a library of many posts of Chinese text with the forum's markup,
// indexes it as the first opening after the search index was added does,
// then times searches of three characters (the trigram index) and of two
// (the index of pairs), each beside reading every post's text
// (SearchIndex::scan) with the same results, and prints how much of the
// file each index takes and the most memory the program held.
//   bench_search [POSTS] [FOLDER]   (1,000,000 posts by default; the library
//                                   is kept when FOLDER is given, and a
//                                   library kept there by an earlier build
//                                   gets the index of pairs when opened)
#include "store/Database.h"
#include "store/Library.h"
#include "store/SearchIndex.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <random>
#include <tuple>

#include <sys/resource.h>

namespace {

constexpr qint64 kDefaultPosts = 1000000;
constexpr int kPostsPerThread = 500;
constexpr int kRuns = 3;

// Common characters of forum Chinese; words are made of them, and used
// with a skewed frequency, as words are in real text.
const QString kCharacters = QStringLiteral("的一是在不了有和人这中大为上个国我以要他时来用们生到作"
                                           "地于出就分对成会可主发年动同工也能下过子说产"
                                           "种面而方后多定行学法所民得经十三之进着等部度家电力里如"
                                           "水化高自二理起小物现实加量都两体制机当使点从业"
                                           "本去把性好应开它合还因由其些然前外天政四日那社义事平形"
                                           "相全表间样与关各重新线内数正心反你明看原又么利"
                                           "比或但质气第向道命此变条只没结解问意建月公无系军很情者"
                                           "最立代想已通并提直题党程展五果料象员革位入常文"
                                           "总次品式活设及管特件长求老头基资边流路级少图山统接知较"
                                           "将组见计别她手角期根论运农指几九区强放决西被干"
                                           "做必战先回则任取据处队南给色光门即保治北造百规热领七海"
                                           "口东导器压志世金增争济阶油思术极交受联什认六共"
                                           "权收证改清己美再采转更单风切打白教速花带安场身车例真务"
                                           "具万每目至达走积示议声报斗完类八离华名确才科张"
                                           "信马节话米整空元况今集温传土许步群广石记需段研界拉林律"
                                           "叫且究观越织装影算低持音众书布复容儿须际商非验"
                                           "连断深难近矿千周委素技备半办青省列习响约支般史感劳便团"
                                           "往酸历市克何除消构府称太准精值号率族维划选标写"
                                           "存候毛亲快效斯院查江型眼王按格养易置派层片始却专状育厂"
                                           "京识适属圆包火住调满县局照参红细引听该铁价严龙");

// A vocabulary of words of one to four characters; rank 0 is the most used.
QStringList makeVocabulary(std::mt19937& random)
{
    std::uniform_int_distribution<qsizetype> character(0, kCharacters.size() - 1);
    std::discrete_distribution<int> length({15, 55, 20, 10});
    QStringList words;
    for (int i = 0; i < 20000; ++i) {
        QString word;
        for (int n = length(random) + 1; n > 0; --n)
            word += kCharacters.at(character(random));
        words.append(word);
    }
    return words;
}

class TextMaker
{
public:
    explicit TextMaker(std::mt19937& random) : mRandom(random), mWords(makeVocabulary(random))
    {
        // Zipf's law: the word of rank r is used about 1/(r+1) as often as the first.
        std::vector<double> weights;
        for (qsizetype r = 0; r < mWords.size(); ++r)
            weights.push_back(1.0 / double(r + 1));
        mWordOf = std::discrete_distribution<int>(weights.begin(), weights.end());
    }

    const QStringList& words() const { return mWords; }

    // A post body as the forum serves it: indented paragraphs split by
    // <br>, some bold text, an entity, a picture placeholder, a link.
    QString body()
    {
        static const QString kPunctuation = QStringLiteral("，，，。。！？");
        std::uniform_int_distribution<int> paragraphs(1, 4), sentences(1, 3), words(4, 12),
            percent(0, 99);
        QString body;
        for (int p = paragraphs(mRandom); p > 0; --p) {
            body += QStringLiteral("　　");
            for (int s = sentences(mRandom); s > 0; --s) {
                for (int w = words(mRandom); w > 0; --w) {
                    const QString& word = mWords.at(mWordOf(mRandom));
                    body += percent(mRandom) < 3 ? QStringLiteral("<b>%1</b>").arg(word) : word;
                }
                body += kPunctuation.at(percent(mRandom) % kPunctuation.size());
            }
            if (percent(mRandom) < 5)
                body += QStringLiteral("&nbsp;&amp;");
            if (percent(mRandom) < 8)
                body += QStringLiteral("<img src=\"http://static.tianya.cn/img/placeholder.gif\" "
                                       "original=\"http://img3.laibafile.cn/p/m/%1.jpg\">")
                            .arg(percent(mRandom));
            if (percent(mRandom) < 4)
                body += QStringLiteral("<a href=\"http://www.tianya.cn/techforum/%1\" "
                                       "target=\"_blank\">链接</a>")
                            .arg(percent(mRandom));
            body += QStringLiteral("<br>");
        }
        return body;
    }

private:
    std::mt19937& mRandom;
    QStringList mWords;
    std::discrete_distribution<int> mWordOf;
};

double seconds(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e9;
}

bool build(const QString& path, qint64 posts, TextMaker& text, QTextStream& out)
{
    if (const StoreError error = Library::create(path)) {
        out << "cannot create " << path << ": " << error.message << "\n";
        return false;
    }
    QElapsedTimer timer;
    timer.start();
    qint64 bodyCharacters = 0;
    {
        auto db = Database::open(path, false);
        Transaction unit(*db);
        qint64 topic = 0;
        for (qint64 post = 0; post < posts; ++post) {
            if (post % kPostsPerThread == 0) {
                db->execute(
                    QStringLiteral("INSERT INTO tblTopics (FTitle, FAuthor, Furl) VALUES "
                                   "(?, ?, ?)"),
                    {QStringLiteral("帖子 %1").arg(post / kPostsPerThread),
                     QStringLiteral("楼主%1").arg(post % 97),
                     QStringLiteral("http://www.tianya.cn/publicforum/content/free/1/%1.shtml")
                         .arg(post)});
                topic = db->lastInsertId();
            }
            const QString body = text.body();
            bodyCharacters += body.size();
            db->execute(
                QStringLiteral("INSERT INTO tblArticles (FPostTitle, FPostContent, "
                               "TopicID, FPosturl, FRead) VALUES (?, ?, ?, ?, 0)"),
                {QStringLiteral("作者：网友%1　回复日期：2010-5-1 12:%2").arg(post % 997).arg(post),
                 body, topic, QString::number(post % kPostsPerThread / 100 + 1)});
        }
        unit.commit();
    }
    out << "stored " << posts << " posts (" << bodyCharacters / posts
        << " characters of markup and text each) in " << seconds(timer) << " s\n";
    out.flush();
    return true;
}

// Opens the library, which adds what its schema lacks (the index of pairs
// to a library an earlier build kept), then indexes the posts the build
// stored without indexing, as after an import; both with their progress.
std::unique_ptr<Library> openAndIndex(const QString& path, QTextStream& out)
{
    QElapsedTimer timer;
    timer.start();
    qint64 lastTenth = -1;
    const auto progress = [&](qint64 done, qint64 total) {
        if (done * 10 / total != lastTenth || done == total) {
            lastTenth = done * 10 / total;
            out << "  indexed " << done << " of " << total << " (" << seconds(timer) << " s)\n";
            out.flush();
        }
    };
    StoreError error;
    auto library = Library::open(path, &error, progress);
    if (!library) {
        out << "cannot open " << path << ": " << error.message << "\n";
        return library;
    }
    out << "opening took " << seconds(timer) << " s\n";
    out.flush();
    timer.restart();
    lastTenth = -1;
    if (const StoreError indexed = library->indexWaitingPosts(progress); !indexed.ok()) {
        out << "cannot index " << path << ": " << indexed.message << "\n";
        return nullptr;
    }
    out << "indexing the waiting posts took " << seconds(timer) << " s\n";
    return library;
}

QString megabytes(qint64 bytes)
{
    return QString::number(double(bytes) / 1048576.0, 'f', 1) + QStringLiteral(" MB");
}

void reportSizes(Library& library, qint64 fileBefore, QTextStream& out)
{
    Database& db = library.database();
    qint64 index = 0;
    qint64 pairs = 0;
    qint64 text = 0;
    qint64 posts = 0;
    for (Query rows =
             db.query(QStringLiteral("SELECT name, sum(pgsize) FROM dbstat GROUP BY name"));
         !rows.eof(); rows.next()) {
        const QString name = rows.text(0);
        if (name.startsWith(QLatin1String("SearchIndex")))
            index += rows.integer(1);
        else if (name.startsWith(QLatin1String("SearchPair")))
            pairs += rows.integer(1);
        else if (name.startsWith(QLatin1String("SearchText")))
            text += rows.integer(1);
        else if (name == QLatin1String("tblArticles"))
            posts += rows.integer(1);
    }
    const qint64 file = QFileInfo(library.path()).size();
    out << "file " << fileBefore << " bytes (" << megabytes(fileBefore) << ") before opening, "
        << file << " bytes (" << megabytes(file) << ") after\n"
        << "  posts (tblArticles) " << megabytes(posts)
        << "; post texts (SearchText and its author index) " << megabytes(text) << "\n"
        << "  trigram index (SearchIndex*) " << index << " bytes (" << megabytes(index) << ")\n"
        << "  index of pairs (SearchPairs*, SearchPairQueue) " << pairs << " bytes ("
        << megabytes(pairs) << ")\n"
        << "  " << QString::number(100.0 * double(index + pairs + text) / double(file), 'f', 1)
        << "% of the file is search\n";
}

// The most memory the program has held so far.
void reportMemory(QTextStream& out)
{
    struct rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    out << "most memory held " << megabytes(qint64(usage.ru_maxrss) * 1024) << "\n";
}

bool sameHits(const SearchResults& a, const SearchResults& b)
{
    if (a.more != b.more || a.hits.size() != b.hits.size())
        return false;
    for (qsizetype i = 0; i < a.hits.size(); ++i) {
        const SearchHit& x = a.hits.at(i);
        const SearchHit& y = b.hits.at(i);
        if (std::tie(x.postId, x.threadId, x.pageId, x.title, x.author, x.snippet, x.matchStart,
                     x.matchLength) != std::tie(y.postId, y.threadId, y.pageId, y.title, y.author,
                                                y.snippet, y.matchStart, y.matchLength))
            return false;
    }
    return true;
}

// Times the search as the library answers it, then by reading every post's
// text, and says whether both found the same.
void timeSearch(Library& library, const char* what, const QString& text, int limit,
                QTextStream& out)
{
    const SearchRequest request{text, 0, QString(), limit};
    double best = 1e9;
    SearchResults results;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        const StoreResult<SearchResults> found = library.search(request);
        best = std::min(best, seconds(timer));
        if (!found.ok()) {
            out << what << ": " << found.error.message << "\n";
            return;
        }
        results = found.value;
    }
    QElapsedTimer timer;
    timer.start();
    const SearchResults scanned = SearchIndex::scan(library.database(), request);
    const double scanning = seconds(timer);
    out << what << " \"" << text << "\", limit " << limit << ": " << results.hits.size()
        << (results.more ? "+" : "") << " posts, index best of " << kRuns << " " << best
        << " s; reading every text " << scanning << " s; "
        << (sameHits(results, scanned) ? "the same hits" : "OTHER HITS") << "\n";
    out.flush();
}

// A word of the vocabulary with that many characters, near the rank given.
QString wordOf(const QStringList& words, qsizetype length, qsizetype rank)
{
    for (qsizetype r = rank; r < words.size(); ++r) {
        if (words.at(r).size() == length)
            return words.at(r);
    }
    return QString(length, u'的');
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QStringList args = app.arguments();
    const qint64 posts = args.size() > 1 ? args.at(1).toLongLong() : kDefaultPosts;
    if (posts < 1) {
        out << "usage: bench_search [POSTS] [FOLDER]\n";
        return 2;
    }
    QTemporaryDir temporary;
    const QString folder = args.size() > 2 ? args.at(2) : temporary.path();
    const QString path = folder + QStringLiteral("/search-%1.mdb").arg(posts);

    std::mt19937 random(20110301);
    TextMaker text(random);
    if (!QFileInfo::exists(path) && !build(path, posts, text, out))
        return 1;
    const qint64 fileBefore = QFileInfo(path).size();
    const std::unique_ptr<Library> library = openAndIndex(path, out);
    if (!library)
        return 1;
    reportMemory(out);
    reportSizes(*library, fileBefore, out);

    const QStringList& words = text.words();
    timeSearch(*library, "three characters, common", wordOf(words, 3, 0), 100, out);
    timeSearch(*library, "three characters, rare", wordOf(words, 3, 5000), 100, out);
    timeSearch(*library, "three characters, common, every match", wordOf(words, 3, 0), 1000000000,
               out);
    timeSearch(*library, "two characters, common", wordOf(words, 2, 0), 100, out);
    timeSearch(*library, "two characters, rare", wordOf(words, 2, 5000), 100, out);
    timeSearch(*library, "two characters, rare, every match", wordOf(words, 2, 5000), 1000000000,
               out);
    // Two characters that are common alone and rare together, across words.
    timeSearch(*library, "two characters, a rare pair", QStringLiteral("龙的"), 100, out);
    timeSearch(*library, "two characters, common, every match", wordOf(words, 2, 0), 1000000000,
               out);
    // Characters no post has: every text is read to the end.
    timeSearch(*library, "two characters, in no post", QStringLiteral("鑫龘"), 100, out);
    timeSearch(*library, "four characters, in no post", QStringLiteral("鑫龘鑫龘"), 100, out);
    return 0;
}
