#pragma once

#include <QByteArray>
#include <QString>

class QFileDevice;
struct zip_error;

// How an export tells that its file could not be written: the file, and
// why, a full disk in the words the program uses for it everywhere.
namespace WriteFailure {

// "无法写入文件 PATH：REASON".
QString message(const QString& path, const QString& reason);
// The system's words for a failure (Qt's errorString()), a full disk in the
// program's.
QString reasonOf(const QString& systemWords);
// Why the file's last operation failed.
QString reasonOf(const QFileDevice& file);
// Why an archive could not be written, from libzip's error.
QString reasonOf(zip_error* error);

// Writes every byte, going on after a short write: the system tells why it
// stopped only on the write that takes nothing (a short write is how a disk
// that fills up shows first). False with the file's error set otherwise.
bool writeAll(QFileDevice& file, const QByteArray& bytes);

} // namespace WriteFailure
