#pragma once

#include "import/JetFileCheck.h"
#include "store/ImportUnit.h"
#include "store/StoreError.h"

#include <QString>

#include <functional>

class Library;

// What an import of an old program's library did, or why it did nothing.
struct JetImportResult
{
    enum class Kind {
        Done,
        Refused,     // the old file cannot be imported (refusal says why)
        StoreFailed, // the library could not take it (storeError says why)
    };

    Kind kind = Kind::Done;
    JetRefusal refusal;
    StoreError storeError;
    ImportCounts counts;
    qint64 orphanPosts = 0; // posts of the file that name no thread of it
    // Why the imported posts could not be indexed for search afterwards (the
    // import stands; a later search indexes them).
    StoreError indexError;
    // For the user: what was brought in, or why nothing was.
    QString message;

    bool ok() const { return kind == Kind::Done; }
};

// Brings a library of the old Windows program (a Jet 4 file with the
// tables Category, tblTopics and tblArticles) into a library of this
// program, in one unit: every category with its parent, every thread with
// its category and comment, every post with its page and read mark. A
// thread the library has (the download's way of finding it: by the key its
// address names, else by its title) takes only the posts it lacks, so a
// second import adds nothing. The old file is only read.
namespace JetLibraryImport {

enum class Stage { Reading, Indexing };
using Progress = std::function<void(Stage stage, qint64 done, qint64 total)>;

// Stores everything in one unit; the posts then wait for the search index,
// which indexImported() brings them into (a large import is stored in a
// fraction of the time indexing takes).
JetImportResult run(const QString& oldPath, Library& library, const Progress& progress = {});
// Indexes the imported posts for search, in a unit of its own.
StoreError indexImported(Library& library, const Progress& progress = {});
// Both into the library file at libraryPath, made when there is none; an
// import that fails leaves no library it made.
JetImportResult intoFile(const QString& oldPath, const QString& libraryPath,
                         const Progress& progress = {});

// The name beside the old file for the library it is imported into, one
// that names no file yet: "OLD (Velmora).mdb", then "OLD (Velmora 2).mdb" …
QString libraryNameBeside(const QString& oldPath);

} // namespace JetLibraryImport
