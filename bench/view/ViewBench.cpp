// Times the opening of a thread of 2,000 and of 20,000 posts in the real
// viewer: the reader's own path from the click (all posts and the starter's),
// next to a raw load of the whole page file of the same view; and the
// renderer's memory once the page can be read to its end.
#include "app/AuthorTreeModel.h"
#include "app/LibrarySession.h"
#include "app/Prompts.h"
#include "app/PostViewDisplay.h"
#include "app/ReaderSelection.h"
#include "viewer/StatusLine.h"
#include "app/ThreadListModel.h"
#include "reader/PostPageWriter.h"
#include "store/Database.h"
#include "store/Library.h"
#include "viewer/PostViewer.h"
#include "viewer/ViewerSchemes.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

namespace {

// The longest wait for one step; BENCH_PATIENCE (milliseconds) sets another.
const int kPatience = qEnvironmentVariableIntValue("BENCH_PATIENCE") > 0
                          ? qEnvironmentVariableIntValue("BENCH_PATIENCE")
                          : 900000;
const QString kStarter = QStringLiteral("楼主");

class SilentPrompts : public Prompts
{
public:
    void message(const QString& text, const QString&, Icon) override
    {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
    }
    bool askYesNo(const QString&, const QString&, Default) override { return false; }
    QString inputBox(const QString&, const QString&, const QString&) override { return {}; }
    QString fileDialog(const QString&, const QString&, bool, const QString&, int*) override
    {
        return {};
    }
};

// A forum post's body: paragraphs of Chinese text led by ideographic
// spaces, some markup, now and then a picture behind its placeholder.
QString body(int i)
{
    QString text = QStringLiteral("　　");
    for (int p = 0; p < 3 + i % 4; ++p) {
        text += QStringLiteral("这是第%1楼的一段正文，说的是当年的旧事，　有<b>粗体</b>也有"
                               "<font color=\"#FF0000\">红字</font>，慢慢读来颇有意思。")
                    .arg(i);
        text += QStringLiteral("<br>　　");
    }
    if (i % 5 == 0)
        text += QStringLiteral("<img src=\"http://static.tianya.cn/img/placeholder.gif\" "
                               "original=\"http://img3.laibafile.cn/p/m/%1.jpg\"><br>")
                    .arg(100000 + i);
    return text;
}

// A thread of `posts` posts, every other one by the starter; the first
// `read` posts are read.
qint32 makeThread(Database& db, const QString& title, int posts, int read)
{
    db.execute(QStringLiteral("INSERT INTO tblTopics (FTitle, CatID, FAuthor, Furl) VALUES (?, 0, "
                              "?, 'http://www.tianya.cn/publicforum/content/free/1/%1.shtml')")
                   .arg(posts),
               {title, kStarter});
    const qint32 topic = qint32(db.lastInsertId());
    Transaction unit(db);
    for (int i = 0; i < posts; ++i) {
        const QString author = i % 2 == 0 ? kStarter : QStringLiteral("网友%1").arg(i % 97);
        db.execute(QStringLiteral("INSERT INTO tblArticles (FPostTitle, FPostContent, TopicID, "
                                  "FPosturl, FRead) VALUES (?, ?, ?, ?, ?)"),
                   {QStringLiteral("作者：%1　回复日期：2010-%2-%3 10:%4:00　回复")
                        .arg(author)
                        .arg(1 + i / 3000)
                        .arg(title)
                        .arg(i),
                    body(i), topic, QStringLiteral("%1").arg(i / 100), i < read});
    }
    unit.commit();
    return topic;
}

// Records, in a world of its own, when the page first painted content and
// when a frame was drawn after the first post arrived.
const QString kProbe = QStringLiteral(R"JS(
(function(){
  var now = function(){ return performance.timeOrigin + performance.now(); };
  try {
    new PerformanceObserver(function(list){
      list.getEntries().forEach(function(e){
        if (e.name === 'first-contentful-paint' && !window.__fcp)
          window.__fcp = performance.timeOrigin + e.startTime;
      });
    }).observe({type: 'paint', buffered: true});
  } catch (e) {}
  function tick(){
    if (document.querySelector('div[id^=s]'))
      requestAnimationFrame(function(){ window.__firstPost = now(); });
    else
      requestAnimationFrame(tick);
  }
  requestAnimationFrame(tick);
})();)JS");

// A script sent while a page is replaced never answers: polling gives up
// on it after a second and asks again. The answer may come after the wait
// gave up: it goes to shared state.
QVariant evaluate(QWebEnginePage& page, const QString& script, int patience = 1000)
{
    auto answer = std::make_shared<std::optional<QVariant>>();
    page.runJavaScript(script, QWebEngineScript::ApplicationWorld,
                       [answer](const QVariant& value) { *answer = value; });
    (void)QTest::qWaitFor([&] { return answer->has_value(); }, patience);
    return answer->value_or(QVariant());
}

long procKb(qint64 pid, const char* field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLong();
    return -1;
}

struct Figures
{
    double written = -1;    // the program's part: the page written, its load asked for
    double firstPaint = -1; // first contentful paint
    double firstPost = -1;  // a frame after the first post arrived
    double complete = -1;   // loaded, scrolled to the end, the last post there
    long rssKb = -1;
    long peakKb = -1;
};

// A fresh viewer (its own renderer) that has shown a short page file, as
// after an earlier click: the engine and the page files' renderer are up.
std::unique_ptr<PostViewer> freshViewer(const QString& folder)
{
    auto viewer = std::make_unique<PostViewer>();
    viewer->resize(1000, 700);
    viewer->show();
    QWebEngineScript probe;
    probe.setName(QStringLiteral("bench-probe"));
    probe.setInjectionPoint(QWebEngineScript::DocumentCreation);
    probe.setWorldId(QWebEngineScript::ApplicationWorld);
    probe.setSourceCode(kProbe);
    viewer->page()->scripts().insert(probe);
    const QString warm = folder + QStringLiteral("/warm.html");
    QFile file(warm);
    if (file.open(QIODevice::WriteOnly))
        file.write("<html><body><p>warm</p></body></html>");
    file.close();
    viewer->navigateToFile(warm);
    (void)QTest::qWaitFor([&] { return !viewer->isLoading(); }, kPatience);
    QTest::qWait(300);
    return viewer;
}

// Starts the opening (start), then waits for the figures.
Figures measure(PostViewer& viewer, qint64 lastPost, const std::function<void()>& start)
{
    Figures f;
    const double clickMs = double(QDateTime::currentMSecsSinceEpoch());
    QElapsedTimer clock;
    clock.start();
    start();
    f.written = double(clock.nsecsElapsed()) / 1e9;
    QWebEnginePage& page = *viewer.page();
    const auto since = [&](const QString& name) {
        const double at = evaluate(page, QStringLiteral("window.%1 || 0").arg(name)).toDouble();
        return at > 0 ? (at - clickMs) / 1000 : -1;
    };
    (void)QTest::qWaitFor([&] { return since(QStringLiteral("__firstPost")) > 0; }, kPatience);
    (void)QTest::qWaitFor([&] { return !viewer.isLoading(); }, kPatience);
    const QString atEnd =
        QStringLiteral("(function(){window.scrollTo(0, document.documentElement.scrollHeight);"
                       "var e=document.getElementById('s%1');if(!e)return false;"
                       "var r=e.getBoundingClientRect();return r.top>=0 && r.top<innerHeight;})()")
            .arg(lastPost);
    if (QTest::qWaitFor([&] { return evaluate(page, atEnd).toBool(); }, kPatience))
        f.complete = double(clock.nsecsElapsed()) / 1e9;
    f.firstPaint = since(QStringLiteral("__fcp"));
    f.firstPost = since(QStringLiteral("__firstPost"));
    const qint64 pid = page.renderProcessPid();
    f.rssKb = procKb(pid, "VmRSS:");
    f.peakKb = procKb(pid, "VmHWM:");
    return f;
}

qint64 lastPostOf(Library& library, const PostView& view)
{
    qint64 last = 0;
    for (PostCursor posts = library.postsOf(view); posts.next();)
        last = posts.post().id;
    return last;
}

void row(const QString& what, const Figures& f)
{
    std::printf("%-40s %8.3f %8.3f %8.3f %8.3f %8.1f %8.1f\n", qPrintable(what), f.written,
                f.firstPaint, f.firstPost, f.complete, f.rssKb / 1024.0, f.peakKb / 1024.0);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    registerViewerSchemes();
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.mdb"));
    if (!Library::create(path).ok()) {
        std::fprintf(stderr, "cannot make the library\n");
        return 1;
    }
    // The thread lengths to time, "2000,20000" unless given.
    QList<int> lengths;
    for (const QString& length :
         (argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("2000,20000"))
             .split(QLatin1Char(',')))
        lengths.append(length.toInt());
    QList<QPair<int, qint32>> threads;
    {
        const std::unique_ptr<Library> filling = Library::open(path);
        for (const int posts : lengths)
            threads.append(
                {posts, makeThread(filling->database(), QStringLiteral("长帖%1").arg(posts), posts,
                                   posts / 2)});
    }
    qputenv("TEMP", QFile::encodeName(dir.path()));

    std::printf("threads with the first half read; seconds from the click, renderer memory in "
                "MB\n%-40s %8s %8s %8s %8s %8s %8s\n",
                "", "written", "paint", "1st post", "complete", "RSS", "peak RSS");
    for (const auto& [posts, topic] : threads) {
        for (const bool all : {true, false}) {
            const QString name =
                QStringLiteral("%1 posts, %2")
                    .arg(posts)
                    .arg(all ? QStringLiteral("all posts") : QStringLiteral("starter's"));
            SilentPrompts prompts;
            LibrarySession session(prompts);
            if (!session.open(path).ok())
                return 1;
            const PostView view =
                all ? PostView::allOf(topic) : PostView::authorOf(topic, kStarter);
            const qint64 last = lastPostOf(*session.library(), view);
            {
                std::unique_ptr<PostViewer> viewer = freshViewer(dir.path());
                AuthorTreeModel tree;
                ThreadListModel list;
                MemoryStatusLine status;
                PostViewDisplay display(prompts, session, status, *viewer);
                ReaderSelection selection(prompts, session, tree, list, display);
                selection.fillAuthorTree();
                selection.selectStarter(0);
                const int row = list.rowOf(topic);
                if (all) {
                    // The thread stands chosen; the option "显示全部" is the click timed.
                    selection.threadSelection().setCurrentIndex(list.index(row, 0),
                                                                QItemSelectionModel::ClearAndSelect |
                                                                    QItemSelectionModel::Rows);
                    ::row(name + QStringLiteral(", reader"),
                          measure(*viewer, last, [&] { selection.showAllPosts(); }));
                } else {
                    ::row(name + QStringLiteral(", reader"),
                          measure(*viewer, last, [&] { selection.selectThread(row); }));
                }
            }
            {
                const QString file = dir.filePath(QStringLiteral("whole.html"));
                PostPageWriter(*session.library()).writeFile(view, file);
                std::unique_ptr<PostViewer> viewer = freshViewer(dir.path());
                ::row(name + QStringLiteral(", whole page file"),
                      measure(*viewer, last, [&] { viewer->navigateToFile(file); }));
            }
        }
    }
    return 0;
}
