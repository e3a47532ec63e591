// The search of a library's posts: one line a matching post on the standard
// output, everything else on the standard error.
#include "cli/CliCommand.h"
#include "cli/CommandTable.h"

#include "store/Library.h"

namespace {

const QString kUsage =
    QStringLiteral("search TEXT --library FILE [--thread ID] [--author NAME] [--limit N]");

// The found text is shown between these brackets, the way Chinese text
// marks what it stresses; they read the same in a terminal, a file or a pipe.
const QString kMatchOpen = QStringLiteral("【");
const QString kMatchClose = QStringLiteral("】");

// A field of a result line. Titles, names and post texts come from the
// forum: a tab or line break would split the line, and a control character
// could drive the user's terminal, so each becomes a space.
QString field(const QString& text)
{
    QString clean = text;
    for (QChar& c : clean) {
        if (c.category() == QChar::Other_Control)
            c = u' ';
    }
    return clean;
}

QString markedSnippet(const SearchHit& hit)
{
    if (hit.matchLength == 0)
        return field(hit.snippet);
    return field(hit.snippet.left(hit.matchStart)) + kMatchOpen +
           field(hit.snippet.mid(hit.matchStart, hit.matchLength)) + kMatchClose +
           field(hit.snippet.mid(hit.matchStart + hit.matchLength));
}

// Reads --thread and --limit; prints why not and returns false.
bool readRequest(CliContext& context, SearchRequest* request)
{
    const CliArgs& args = context.args;
    request->text = args.positional.constFirst();
    request->author = args.options.value(QStringLiteral("author"));
    if (args.options.contains(QStringLiteral("thread")) &&
        !readCliNumber(context, args.options.value(QStringLiteral("thread")),
                       QStringLiteral("--thread"), &request->threadId))
        return false;
    if (args.options.contains(QStringLiteral("limit"))) {
        qint32 limit = 0;
        if (!readCliNumber(context, args.options.value(QStringLiteral("limit")),
                           QStringLiteral("--limit"), &limit))
            return false;
        if (limit < 1) {
            context.err << "velmora-cli: --limit must be 1 or more\n";
            return false;
        }
        request->limit = limit;
    }
    const StoreError refusal = request->refusal();
    if (refusal.kind == StoreError::Kind::TooShort) {
        context.err << "velmora-cli: search for at least " << SearchRequest::kShortestText
                    << " characters\n";
        return false;
    }
    if (!refusal.ok()) {
        context.err << "velmora-cli: " << refusal.message << "\n";
        return false;
    }
    return true;
}

bool threadExists(CliContext& context, Library& library, qint32 threadId)
{
    const StoreResult<std::optional<ThreadRecord>> thread = library.thread(threadId);
    if (!thread.ok())
        context.err << "velmora-cli: " << thread.error.message << "\n";
    else if (!thread.value)
        context.err << "velmora-cli: the library has no thread " << threadId << "\n";
    return thread.ok() && thread.value;
}

int search(CliContext& context)
{
    if (context.args.positional.size() != 1) {
        context.err << "usage: velmora-cli " << kUsage << "\n";
        return 2;
    }
    SearchRequest request;
    if (!readRequest(context, &request))
        return 2;
    const std::unique_ptr<Library> library = openCliLibrary(context);
    if (!library)
        return 1;
    if (request.threadId != 0 && !threadExists(context, *library, request.threadId))
        return 1;
    const StoreResult<SearchResults> found = library->search(request);
    if (!found.ok()) {
        context.err << "velmora-cli: " << found.error.message << "\n";
        return 1;
    }
    for (const SearchHit& hit : found.value.hits) {
        context.out << hit.threadId << '\t' << field(hit.title) << '\t' << field(hit.author) << '\t'
                    << field(hit.pageId) << '\t' << hit.postId << '\t' << markedSnippet(hit)
                    << '\n';
    }
    const qsizetype shown = found.value.hits.size();
    if (found.value.more)
        context.err << "velmora-cli: the first " << shown
                    << " matching posts are shown; more match (--limit N shows more)\n";
    else
        context.err << "velmora-cli: " << shown << (shown == 1 ? " post" : " posts") << " found\n";
    return 0;
}

} // namespace

void addSearchCommands(QList<CliCommand>& commands)
{
    commands.append({QStringLiteral("search"),
                     kUsage,
                     {QStringLiteral("library"), QStringLiteral("thread"), QStringLiteral("author"),
                      QStringLiteral("limit")},
                     search});
}
