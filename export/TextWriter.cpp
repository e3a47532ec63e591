#include "export/TextWriter.h"

#include "export/ExportText.h"
#include "export/WriteFailure.h"
#include "export/XmlText.h"

TextWriter::TextWriter(const QString& path, const ExportPlan& plan) : mFile(path)
{
    // Unbuffered, so that a full disk shows on the write that meets it,
    // where the system says so.
    if (!mFile.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        mError = WriteFailure::message(path, WriteFailure::reasonOf(mFile));
        return;
    }
    write(XmlText::printable(plan.thread.title) + u'\n' + QStringLiteral("楼主：") +
          XmlText::printable(plan.thread.starter) + u'\n');
}

bool TextWriter::addPost(int, const StoredPost& post)
{
    const QString body = ExportText::body(post.bodyHtml);
    return write(u'\n' + ExportText::headerLine(post.header) + u'\n' +
                 (body.isEmpty() ? QString() : body + u'\n'));
}

bool TextWriter::write(const QString& text)
{
    if (failed())
        return false;
    if (!WriteFailure::writeAll(mFile, text.toUtf8())) {
        mError = WriteFailure::message(mFile.fileName(), WriteFailure::reasonOf(mFile));
        mFile.cancelWriting();
        return false;
    }
    return true;
}

bool TextWriter::finish()
{
    if (failed())
        return false;
    if (!mFile.commit()) {
        mError = WriteFailure::message(mFile.fileName(), WriteFailure::reasonOf(mFile));
        return false;
    }
    return true;
}
