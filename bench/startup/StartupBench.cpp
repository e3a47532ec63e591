// Times the start of the real program, from the moment it is launched to
// the first paint of its main window, to the library's starters shown after
// it, to its post viewer existing and to the viewer's first page, on an
// empty library, on one of 10,000 threads by 3,000 starters and on one of
// about a gigabyte (long posts). Beside it, in
// the same run, the smallest Qt Widgets window (bench_smallest_window): the
// ratio of the program's first paint to that window's is printed. The
// baseline makes the viewer before the window shows (the program's
// VELMORA_STARTUP_TRACE=eager-viewer); with --before PROGRAM, the program of
// an earlier build runs too. All run side by side, alternately, and the
// medians are printed.
//
// usage: bench_startup [RUNS] [--before PROGRAM] [--no-gigabyte] [--paint-only]
// (--paint-only ends each run two seconds after its first paint.)
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

#include <unistd.h>

namespace {

const QStringList kMarks = {QStringLiteral("painted"), QStringLiteral("filled"),
                            QStringLiteral("viewer made"), QStringLiteral("viewer ready")};
const int kFilled = 1;

// Milliseconds from launch to each mark, then the processor time the
// program had used when its window was painted (which a busy machine does
// not stretch); none for a run that did not get that far.
using Run = std::vector<std::optional<qint64>>;
const int kPaintCpu = 4;

// The processor time a running process has used, in milliseconds (Linux).
std::optional<qint64> processorMs(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The fields after the command's closing parenthesis, from the state on.
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return std::nullopt;
    const qint64 ticks = fields.at(11).toLongLong() + fields.at(12).toLongLong();
    return ticks * 1000 / ::sysconf(_SC_CLK_TCK);
}

bool runQuietly(const QString& program, const QStringList& arguments,
                const QString& input = QString())
{
    QProcess process;
    if (!input.isEmpty())
        process.setStandardInputFile(input);
    process.start(program, arguments);
    if (!process.waitForFinished(600000) || process.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program),
                     process.readAllStandardError().constData());
        return false;
    }
    return true;
}

QString sqlText(const QString& text)
{
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) +
           QLatin1Char('\'');
}

// Forum names of two parts, 60 × 50 of them.
QString starterName(int n)
{
    static const QStringList first =
        QStringLiteral("煮酒 天涯 江南 北漂 老街 山城 海边 夜雨 秋风 孤舟 青衫 布衣 闲云 野鹤 听雨 "
                       "望月 长安 洛阳 西湖 蜀道 燕山 塞北 岭南 巴山 楚天 黄河 长江 草原 大漠 古道 "
                       "小城 乡下 胡同 弄堂 茶馆 书生 游子 过客 浪子 隐士 醉卧 独行 看云 读史 论剑 "
                       "品茶 煮茶 垂钓 种花 放牛 打工 码农 教书 行医 跑车 摆摊 开店 做饭 养猫 遛狗")
            .split(QLatin1Char(' '));
    static const QStringList second =
        QStringLiteral("论史 过客 居士 散人 老人 少年 先生 小姐 大叔 阿姨 兄弟 姐妹 主人 客人 闲人 "
                       "书生 侠客 浪人 游子 农夫 渔夫 樵夫 匠人 画师 琴师 棋手 诗人 词人 看客 路人 "
                       "老王 小李 阿明 阿芳 二狗 三娃 大壮 小妹 老三 老五 2008 1999 888 520 007 "
                       "_cn 在线 无名 本尊")
            .split(QLatin1Char(' '));
    return first.at(n % first.size()) + second.at(n / first.size() % second.size());
}

// Unique thread titles in the forum's manner.
QString threadTitle(int n)
{
    static const QStringList tags = {QString(),
                                     QStringLiteral("【原创】"),
                                     QStringLiteral("【转载】"),
                                     QStringLiteral("【连载】"),
                                     QStringLiteral("【讨论】"),
                                     QStringLiteral("【求助】")};
    static const QStringList subjects =
        QStringLiteral("我在北京的十年 说说我们村的那些事 一个老知青的回忆 八十年代的工厂生活 "
                       "那些年我们追过的房价 明朝那些事儿 从打工仔到小老板 我的留学生活 "
                       "一个普通人的买房经历 聊聊中国的铁路 历史上真实的三国 我所知道的股市 "
                       "父亲的一生 高考那年 在深圳打拼的日子 我家的装修日记 漫谈宋朝的市井生活 "
                       "一个医生的手记 教书二十年 跑长途的故事")
            .split(QLatin1Char(' '));
    const int tag = n % tags.size();
    const int subject = n / tags.size() % subjects.size();
    const int part = n / (tags.size() * subjects.size()) + 1;
    return tags.at(tag) + subjects.at(subject) + QStringLiteral("（%1）").arg(part);
}

// 10,000 threads by 3,000 starters, three posts each, as the forum's pages
// leave them in the library.
QString fillSql(int threads, int starters)
{
    QString sql = QStringLiteral("BEGIN;\n");
    const QDateTime start(QDate(2011, 1, 1), QTime(8, 0));
    const QString body = QStringLiteral(
        "<div class='post'>　　这是一段帖子的正文，说的是当年的事情。<br>　　后来的事，下回再说。"
        "<img src='http://static.tianyaui.com/img/static/2011/imgloading.gif' "
        "original='http://img3.laibafile.cn/p/m/1.jpg'></div>");
    for (int t = 0; t < threads; ++t) {
        const QString starter = starterName(t % starters);
        sql += QStringLiteral("INSERT INTO tblTopics (ID, FTitle, CatID, FAuthor, Furl) VALUES "
                              "(%1, %2, 0, %3, "
                              "'http://www.tianya.cn/publicforum/content/free/1/%4.shtml');\n")
                   .arg(t + 1)
                   .arg(sqlText(threadTitle(t)), sqlText(starter))
                   .arg(100000 + t);
        for (int p = 0; p < 3; ++p) {
            const QString poster = p == 1 ? starterName((t + 7) % starters) : starter;
            // A minute apart: no two headers are the same.
            const QString posted =
                start.addSecs(qint64(t * 3 + p) * 60).toString(QStringLiteral("yyyy-M-d hh:mm:ss"));
            sql += QStringLiteral("INSERT INTO tblArticles (FPostTitle, FPostContent, TopicID, "
                                  "FPosturl, FRead) VALUES (%1, %2, %3, '%4', 0);\n")
                       .arg(sqlText(QStringLiteral("作者：%1　回复日期：%2").arg(poster, posted)),
                            sqlText(body))
                       .arg(t + 1)
                       .arg(100000 + t);
        }
    }
    return sql + QStringLiteral("COMMIT;\n");
}

// About a gigabyte: 200 threads of 100 posts, each post's body some 50 KB
// of text, made by the engine itself so that it takes seconds.
QString gigabyteSql()
{
    return QStringLiteral(
        "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; BEGIN;\n"
        "WITH RECURSIVE t(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM t WHERE i < 200) "
        "INSERT INTO tblTopics (ID, FTitle, CatID, FAuthor, Furl) SELECT i, '【连载】长帖（' || i || '）', 0, "
        "'楼主' || (i % 50), 'http://www.tianya.cn/publicforum/content/free/1/' || (200000 + i) || '.shtml' "
        "FROM t;\n"
        "WITH RECURSIVE p(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM p WHERE i < 19999) "
        "INSERT INTO tblArticles (FPostTitle, FPostContent, TopicID, FPosturl, FRead) SELECT "
        "'作者：楼主' || (i % 50) || '　回复日期：2011-1-1 ' || i, "
        "'<div class=''post''>　　' || replace(hex(zeroblob(8500)), '00', '正文') || '</div>', "
        "i / 100 + 1, 200000 + i / 100, 0 FROM p;\n"
        "COMMIT;\n");
}

// Whether each run ends soon after its first paint (--paint-only).
bool paintOnly = false;

// Launches the program on the library and notes when each mark arrives.
Run launch(const QString& program, const QString& library, const QString& home, bool eager,
           bool fillsBeforePaint = false)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("VELMORA_STARTUP_TRACE"),
               eager ? QStringLiteral("eager-viewer") : QStringLiteral("1"));
    // Settings, the instance lock and page files of the runs stay apart from
    // the user's.
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/run"));
    env.insert(QStringLiteral("TEMP"), home);
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);

    Run run(kMarks.size() + 1);
    QElapsedTimer clock;
    clock.start();
    process.start(program, {library});
    QByteArray pending;
    // On a display where the viewer shows no first page (Xvfb draws no page
    // without a thread to show), the run ends a while after the paint.
    const auto enough = [&] { return paintOnly && run[0] && clock.elapsed() > *run[0] + 2000; };
    while (clock.elapsed() < 60000 && process.state() != QProcess::NotRunning && !enough()) {
        process.waitForReadyRead(50);
        pending += process.readAll();
        for (qsizetype end; (end = pending.indexOf('\n')) >= 0; pending.remove(0, end + 1)) {
            const qsizetype mark = kMarks.indexOf(QString::fromUtf8(pending.left(end)).trimmed());
            if (mark >= 0 && !run[mark]) {
                run[mark] = clock.elapsed();
                if (mark == 0)
                    run[kPaintCpu] = processorMs(process.processId());
            }
        }
    }
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
    }
    // A program that shows the library's starters before its first paint
    // (an earlier build, the smallest window) has them on screen when painted.
    if (!run[kFilled] && fillsBeforePaint)
        run[kFilled] = run[0];
    return run;
}

std::optional<qint64> median(std::vector<Run>& runs, int mark)
{
    std::vector<qint64> values;
    for (const Run& run : runs)
        if (run[mark])
            values.push_back(*run[mark]);
    if (values.size() < runs.size())
        return std::nullopt;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void printRow(const char* library, const char* viewer, std::vector<Run>& runs,
              std::optional<qint64> smallest)
{
    std::printf("%-32s %-30s", library, viewer);
    for (int mark = 0; mark <= kPaintCpu; ++mark) {
        if (const std::optional<qint64> ms = median(runs, mark))
            std::printf(" %12lld", static_cast<long long>(*ms));
        else
            std::printf(" %12s", "missing");
    }
    for (const int mark : {0, kFilled})
        if (const std::optional<qint64> ms = median(runs, mark); ms && smallest && *smallest > 0)
            std::printf(" %11.1fx", double(*ms) / double(*smallest));
    std::printf("\n");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int runs = 5;
    QString before;
    bool gigabyteToo = true;
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    for (int i = 0; i < arguments.size(); ++i) {
        if (arguments.at(i) == QLatin1String("--before") && i + 1 < arguments.size())
            before = arguments.at(++i);
        else if (arguments.at(i) == QLatin1String("--no-gigabyte"))
            gigabyteToo = false;
        else if (arguments.at(i) == QLatin1String("--paint-only"))
            paintOnly = true;
        else
            runs = std::max(1, arguments.at(i).toInt());
    }
    QTemporaryDir dir;
    const QString cli = QStringLiteral(VELMORA_CLI);
    const QString program = QStringLiteral(VELMORA_PROGRAM);
    const QString empty = dir.filePath(QStringLiteral("empty.mdb"));
    const QString full = dir.filePath(QStringLiteral("threads.mdb"));
    const QString gigabyte = dir.filePath(QStringLiteral("gigabyte.mdb"));
    const QString fill = dir.filePath(QStringLiteral("fill.sql"));
    const QString fillGigabyte = dir.filePath(QStringLiteral("gigabyte.sql"));
    QFile script(fill);
    if (!script.open(QIODevice::WriteOnly) || script.write(fillSql(10000, 3000).toUtf8()) < 0)
        return 1;
    script.close();
    QFile bigScript(fillGigabyte);
    if (!bigScript.open(QIODevice::WriteOnly) || bigScript.write(gigabyteSql().toUtf8()) < 0)
        return 1;
    bigScript.close();
    if (!runQuietly(cli, {QStringLiteral("create"), empty}) ||
        !runQuietly(cli, {QStringLiteral("create"), full}) ||
        !runQuietly(QStringLiteral(SQLITE3_SHELL), {full}, fill))
        return 1;
    if (gigabyteToo && (!runQuietly(cli, {QStringLiteral("create"), gigabyte}) ||
                        !runQuietly(QStringLiteral(SQLITE3_SHELL), {gigabyte}, fillGigabyte)))
        return 1;

    struct Case
    {
        const char* name;
        QString library;
    };
    const QString gigabyteName =
        QStringLiteral("%1 MB, long posts").arg(QFileInfo(gigabyte).size() / (1024 * 1024));
    const QByteArray gigabyteLabel = gigabyteName.toUtf8();
    std::vector<Case> cases = {{"empty library", empty}, {"10,000 threads, 3,000 starters", full}};
    if (gigabyteToo)
        cases.push_back({gigabyteLabel.constData(), gigabyte});
    std::printf("velmora from launch, median of %d runs, ms (QT_QPA_PLATFORM=%s)\n", runs,
                qEnvironmentVariableIsSet("QT_QPA_PLATFORM")
                    ? qPrintable(qEnvironmentVariable("QT_QPA_PLATFORM"))
                    : "offscreen");
    if (!before.isEmpty())
        std::printf("earlier build: %s\n", qPrintable(before));
    std::printf("%-32s %-30s %12s %12s %12s %12s %12s %12s %12s\n", "library", "program", "painted",
                "filled", "viewer made", "viewer ready", "CPU painted", "painted ÷ sm.", "filled ÷ sm.");
    for (const Case& c : cases) {
        std::vector<Run> smallest, eager, later, earlier;
        for (int i = 0; i < runs; ++i) {
            smallest.push_back(launch(QStringLiteral(SMALLEST_WINDOW), c.library, dir.path(), false, true));
            eager.push_back(launch(program, c.library, dir.path(), true));
            later.push_back(launch(program, c.library, dir.path(), false));
            if (!before.isEmpty())
                earlier.push_back(launch(before, c.library, dir.path(), false, true));
        }
        const std::optional<qint64> yardstick = median(smallest, 0);
        printRow(c.name, "smallest Qt Widgets window", smallest, yardstick);
        printRow(c.name, "viewer before the window", eager, yardstick);
        printRow(c.name, "viewer after its first paint", later, yardstick);
        if (!before.isEmpty())
            printRow(c.name, "earlier build", earlier, yardstick);
    }
    return 0;
}
