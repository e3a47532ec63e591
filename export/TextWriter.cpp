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

TextWriter::TextWriter(const QString& path, const ExportPlan& plan) : mPath(path), mFile(path)
{
    if (!mFile.isOpen()) {
        mError = failure(path, mFile.error());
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
    if (mFile.file().write(bytes) != bytes.size()) {
        mError = failure(mPath, mFile.file().errorString());
        return false;
    }
    return true;
}

bool TextWriter::finish()
{
    if (failed())
        return false;
    if (!mFile.commit()) {
        mError = failure(mPath, mFile.error());
        return false;
    }
    return true;
}
