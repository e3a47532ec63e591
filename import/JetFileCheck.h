#pragma once

#include <QByteArray>
#include <QString>

#include <QtGlobal>

class QFile;

// Why a file cannot be imported as a library of the old program, as a
// value: the kind says what is wrong, the message says it for the user,
// naming the file.
struct JetRefusal
{
    enum class Kind {
        None,
        Unreadable,    // the file cannot be opened or read
        NotJet,        // no Jet database at all
        OtherFormat,   // a Jet or Access database of another version
        Encrypted,     // a Jet file whose pages are encrypted
        Damaged,       // cut short, or its pages do not hold together
        MissingTables, // a Jet file without the old program's tables or columns
        OurLibrary,    // a library of this program given as the old file
    };

    Kind kind = Kind::None;
    QString message;

    bool ok() const { return kind == Kind::None; }
    static JetRefusal of(Kind kind, const QString& message) { return {kind, message}; }
};

// The checks a Jet file passes before libmdb is given it: libmdb trusts the
// file's page numbers and lengths, and on some damage it ends the process or
// reads past its buffers, so what it will follow is checked here first.
namespace JetFileCheck {

constexpr int kPageSize = 4096;

// Whether the first bytes of a file are those of a Jet 4 database (the
// window offers to import such a file instead of opening it).
bool isJetHeader(const QByteArray& firstBytes);
// Whether a file is a Jet 4 database by its first page.
bool isJetFile(const QString& path);

// The file's first page and size: a Jet 4 file, whole pages, not
// encrypted. Sets *pages to its page count.
JetRefusal checkFile(const QString& path, qint64* pages);
// A table definition's page chain and the map of its data pages, read from
// file: every page they name lies in the file and has the right type.
JetRefusal checkTableDefinition(QFile& file, const QString& path, qint64 pages, quint32 page);

// What the user is told about a damaged file, with the reason.
QString damaged(const QString& path, const QString& reason);

} // namespace JetFileCheck
