#include "export/TextWriter.h"

#include "export/ExportText.h"
#include "export/XmlText.h"

#include <QDir>

namespace {

QString failure(const QString& path, const QString& reason)
{
    return QStringLiteral("无法写入文件 %1：%2").arg(QDir::toNativeSeparators(path), reason);
}

} // namespace

TextWriter::TextWriter(const QString& path, const ExportPlan& plan) : mFile(path)
{
    if (!mFile.open(QIODevice::WriteOnly)) {
        mError = failure(path, mFile.errorString());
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
    const QByteArray bytes = text.toUtf8();
    if (mFile.write(bytes) != bytes.size()) {
        mError = failure(mFile.fileName(), mFile.errorString());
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
        mError = failure(mFile.fileName(), mFile.errorString());
        return false;
    }
    return true;
}
