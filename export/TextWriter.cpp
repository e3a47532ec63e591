/*
 * Writes a view as UTF-8 text to an ExportFile: the constructor puts the title and starter at the
 * top, addPost() appends one post, and finish() moves the file into place. The first failure stays
 * in mError, and later calls then return false without writing.
 */
#include "export/TextWriter.h"

#include "export/ExportText.h"
#include "export/WriteFailure.h"
#include "html/XmlText.h"

#include <QCoreApplication>

TextWriter::TextWriter(const QString& path, const ExportPlan& plan) : mPath(path), mFile(path)
{
    if (!mFile.isOpen()) {
        mError = WriteFailure::message(path, WriteFailure::reasonOf(mFile.error()));
        return;
    }
    write(XmlText::printable(plan.thread.title) + u'\n' +
          QCoreApplication::translate("TextWriter", "楼主：") +
          XmlText::printable(plan.thread.starter) + u'\n');
}

bool TextWriter::addPost(int, const StoredPost& post)
{
    const QString body = ExportText::body(post.bodyHtml);
    // The floor leads, as the forum numbered the post, whichever view this is.
    return write(u'\n' + QStringLiteral("#%1\u3000").arg(post.threadFloor()) +
                 ExportText::headerLine(post) + u'\n' +
                 (body.isEmpty() ? QString() : body + u'\n'));
}

bool TextWriter::write(const QString& text)
{
    if (failed())
        return false;
    if (!WriteFailure::writeAll(mFile.file(), text.toUtf8())) {
        mError = WriteFailure::message(mPath, WriteFailure::reasonOf(mFile.file()));
        return false;
    }
    return true;
}

bool TextWriter::finish()
{
    if (failed())
        return false;
    if (!mFile.commit()) {
        // The reason is ExportFile's stored text, not the QFile's: commit() closes the file before
        // its last steps, which can fail on their own.
        mError = WriteFailure::message(mPath, WriteFailure::reasonOf(mFile.error()));
        return false;
    }
    return true;
}
