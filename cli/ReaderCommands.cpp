// The reader's commands: render a view of a thread as the viewer's page file,
// and mark posts read as a click on "已读" does.
#include "cli/CliCommand.h"
#include "cli/CommandTable.h"

#include "reader/ArticlesPage.h"
#include "reader/ReadMarks.h"
#include "store/DbHelper.h"

#include <QFile>

#include <cstdio>

namespace {

const QString kViewOptions = QStringLiteral("[--all | --author NAME [--with-starter]]");

// Reads the view options; the starter's own posts when none is given.
bool readView(CliContext& context, DbHelper& store, qint32 topicId, ArticlesView* view)
{
    const CliArgs& args = context.args;
    const bool all = args.has(QStringLiteral("all"));
    const bool byAuthor = args.options.contains(QStringLiteral("author"));
    const bool withStarter = args.has(QStringLiteral("with-starter"));
    if ((all && byAuthor) || (withStarter && !byAuthor)) {
        context.err << "velmora-cli: use --all, or --author NAME with or without --with-starter\n";
        return false;
    }
    view->topicId = topicId;
    view->showAll = all;
    view->withStarter = withStarter;
    try {
        Query thread = store.library().query(
            QStringLiteral("SELECT FAuthor FROM tblTopics WHERE ID = ?"), {topicId});
        if (thread.eof()) {
            context.err << "velmora-cli: the library has no thread " << topicId << "\n";
            return false;
        }
        if (byAuthor)
            view->author = args.options.value(QStringLiteral("author"));
        else
            view->author = thread.isNull(0) ? QString() : thread.text(0);
    } catch (const Fault& fault) {
        context.err << "velmora-cli: " << fault.description() << "\n";
        return false;
    }
    return true;
}

int render(CliContext& context)
{
    if (context.args.positional.size() != 1) {
        context.err << "usage: velmora-cli render THREAD_ID --library FILE " << kViewOptions
                    << " [--out PAGE] [--text]\n";
        return 2;
    }
    qint32 topicId = 0;
    if (!readCliNumber(context, context.args.positional.at(0), QStringLiteral("THREAD_ID"),
                       &topicId))
        return 2;
    DbHelper store;
    if (!openCliLibrary(context, store))
        return 1;
    ArticlesView view;
    if (!readView(context, store, topicId, &view))
        return 1;

    int reports = 0;
    auto report = [&](const QString& text) {
        ++reports;
        context.err << text << "\n";
        context.err.flush();
    };
    const QString outPath = context.args.options.value(QStringLiteral("out"));
    if (context.args.has(QStringLiteral("text"))) {
        const QByteArray page = ArticlesPage::build(store, view, report).toUtf8();
        if (outPath.isEmpty()) {
            context.out.flush();
            std::fwrite(page.constData(), 1, size_t(page.size()), stdout);
            std::fflush(stdout);
        } else {
            QFile file(outPath);
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
                file.write(page) != page.size()) {
                context.err << "velmora-cli: cannot write " << outPath << "\n";
                return 1;
            }
        }
    } else if (outPath.isEmpty()) {
        context.out.flush();
        QFile stdoutFile;
        if (!stdoutFile.open(stdout, QIODevice::WriteOnly)) {
            context.err << "velmora-cli: cannot write to the standard output\n";
            return 1;
        }
        ArticlesPage::save(store, view, stdoutFile, report);
    } else {
        ArticlesPage::save(store, view, outPath, report);
    }
    return reports == 0 ? 0 : 1;
}

int markRead(CliContext& context)
{
    if (context.args.positional.size() != 2) {
        context.err << "usage: velmora-cli mark-read POST_ID THREAD_ID --library FILE "
                    << kViewOptions << "\n";
        return 2;
    }
    qint32 postId = 0;
    qint32 topicId = 0;
    if (!readCliNumber(context, context.args.positional.at(0), QStringLiteral("POST_ID"),
                       &postId) ||
        !readCliNumber(context, context.args.positional.at(1), QStringLiteral("THREAD_ID"),
                       &topicId))
        return 2;
    DbHelper store;
    if (!openCliLibrary(context, store))
        return 1;
    ArticlesView view;
    if (!readView(context, store, topicId, &view))
        return 1;
    try {
        const QList<qint64> marked = ReadMarks::markUpTo(store, postId, view);
        context.out << marked.size() << " posts marked read\n";
    } catch (const Fault& fault) {
        context.err << "velmora-cli: " << fault.description() << "\n";
        return 1;
    }
    return 0;
}

} // namespace

void addReaderCommands(QList<CliCommand>& commands)
{
    commands.append({QStringLiteral("render"),
                     QStringLiteral("render THREAD_ID --library FILE ") + kViewOptions +
                         QStringLiteral(" [--out PAGE] [--text]"),
                     {QStringLiteral("library"), QStringLiteral("author"), QStringLiteral("out")},
                     render});
    commands.append({QStringLiteral("mark-read"),
                     QStringLiteral("mark-read POST_ID THREAD_ID --library FILE ") + kViewOptions,
                     {QStringLiteral("library"), QStringLiteral("author")},
                     markRead});
}
