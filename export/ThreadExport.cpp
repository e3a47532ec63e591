/*
 * Exports a view by reading it twice. survey() first counts the posts and learns whether all of
 * them name their page, because the writer needs that plan before it takes a post. Then the
 * destination is checked, a writer for the format is made, and a second cursor feeds it post by
 * post. The writer's finish() puts the file in place, so each return before it leaves the
 * destination as it was.
 */
#include "export/ThreadExport.h"

#include "export/EpubWriter.h"
#include "export/TextWriter.h"
#include "store/Library.h"
#include "store/LibraryGuard.h"
#include "store/PictureStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <memory>

namespace ThreadExport {

namespace {

// The count is 0 even when posts were written before the failure; a stopped export, by contrast,
// reports how many it had written.
ExportResult failed(ExportResult::Kind kind, const QString& message)
{
    return {kind, message, 0};
}

ExportResult readFailure(const StoreError& error)
{
    return failed(
        ExportResult::Kind::ReadFailed,
        QCoreApplication::translate("ThreadExport", "无法读取资料库：%1").arg(error.message));
}

// The thread and how many posts the view has, read before anything is
// written, so that nothing is written for a view that cannot be exported.
ExportResult survey(Library& library, const PostView& view, ExportPlan* plan)
{
    const StoreResult<std::optional<ThreadRecord>> thread = library.thread(view.threadId);
    if (!thread.ok())
        return readFailure(thread.error);
    // A read that succeeds without a value means there is no such thread, which is told apart from
    // a library that could not be read.
    if (!thread.value)
        return failed(ExportResult::Kind::UnknownThread,
                      QCoreApplication::translate("ThreadExport", "资料库中没有编号为 %1 的帖子。")
                          .arg(view.threadId));
    plan->thread = *thread.value;
    PostCursor posts = library.postsOf(view);
    while (posts.next()) {
        ++plan->posts;
        // One post without a page makes this false for good, and the EPUB writer then cuts
        // chapters by count alone.
        plan->pagesKnown = plan->pagesKnown && !posts.post().pageId.isEmpty();
    }
    // next() also ends the loop when reading fails, so the error is checked before the count;
    // otherwise a failed read could pass for an empty view.
    if (!posts.error().ok())
        return readFailure(posts.error());
    if (plan->posts == 0)
        return failed(ExportResult::Kind::EmptyView,
                      QCoreApplication::translate(
                          "ThreadExport", "帖子“%1”在这一视图中没有帖子，没有可导出的内容。")
                          .arg(plan->thread.title));
    return {};
}

ExportResult checkDestination(const Library& library, const QString& path)
{
    if (LibraryGuard::isLibraryFile(library.path(), path))
        return failed(ExportResult::Kind::WriteFailed, LibraryGuard::refusal(path));
    const QFileInfo target(path);
    const QFileInfo folder(target.absolutePath());
    if (!folder.isDir())
        return failed(
            ExportResult::Kind::WriteFailed,
            QCoreApplication::translate("ThreadExport", "无法写入文件 %1：文件夹 %2 不存在。")
                .arg(QDir::toNativeSeparators(path),
                     QDir::toNativeSeparators(folder.absoluteFilePath())));
    if (target.isDir())
        return failed(
            ExportResult::Kind::WriteFailed,
            QCoreApplication::translate("ThreadExport", "无法写入文件 %1：那是一个文件夹。")
                .arg(QDir::toNativeSeparators(path)));
    return {};
}

std::unique_ptr<ExportWriter> writerFor(Library& library, ExportFormat format, const QString& path,
                                        const ExportPlan& plan)
{
    // The callback holds the library by reference, so the library must outlive the writer.
    if (format == ExportFormat::Epub)
        return std::make_unique<EpubWriter>(path, plan, [&library](const QString& address) {
            return PictureStore(library).picture(address).value;
        });
    return std::make_unique<TextWriter>(path, plan);
}

} // namespace

ExportResult write(Library& library, const PostView& view, const QString& path, ExportFormat format,
                   const ExportProgress& progress, const ExportStop& stop)
{
    ExportPlan plan;
    if (ExportResult result = survey(library, view, &plan); !result.ok())
        return result;
    if (ExportResult result = checkDestination(library, path); !result.ok())
        return result;

    const std::unique_ptr<ExportWriter> writer = writerFor(library, format, path, plan);
    PostCursor posts = library.postsOf(view);
    int done = 0;
    // failed() comes first, so a writer that could not open its file gets no post, and none is
    // read after a failed write. It also makes checking addPost()'s result needless.
    while (!writer->failed() && posts.next()) {
        writer->addPost(++done, posts.post());
        // The total never falls below done, even if this second reading yields more posts than the
        // survey counted: with 10 counted, an eleventh is reported as 11 of 11.
        if (progress)
            progress(done, std::max(done, plan.posts));
        // The writer is dropped uncommitted: its temporary file goes with it.
        if (stop && stop())
            return {ExportResult::Kind::Stopped, QString(), done};
    }
    // Checked before finish(), so that a view cut short by a read error is not put in place as a
    // whole file.
    if (!posts.error().ok())
        return readFailure(posts.error());
    if (writer->failed() || !writer->finish())
        return failed(ExportResult::Kind::WriteFailed, writer->error());
    return {ExportResult::Kind::None, QString(), done};
}

} // namespace ThreadExport
