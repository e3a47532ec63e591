#pragma once

#include <QString>

#include <utility>

// What went wrong in the library, as a value: the kind says what the caller
// may do about it, the message says it in words for the user.
struct StoreError
{
    enum class Kind {
        None,
        NotFound,     // no such thread, post, category or file
        Duplicate,    // a post's header or floor in its thread, or a category name, already there
        ReadOnly,     // the library may not be written
        Damaged,      // the file is damaged
        NoSpace,      // the disk is full
        Busy,         // another program holds the library
        Io,           // the disk or the network failed
        NotALibrary,  // a file that is not one of our libraries
        InvalidPath,  // a path the file system refuses
        Exists,       // a file that must not exist is there
        TooLong,      // a text longer than its field
        EmptyText,    // an empty text where a field needs one or none
        Unrelated,    // a row that names a thread or category the library lacks
        TooShort,     // a search text too short to search for
        InvalidText,  // a search text with characters that cannot be searched for
        Engine,       // anything else the engine reports
    };

    Kind kind = Kind::None;
    QString message;

    bool ok() const { return kind == Kind::None; }
    explicit operator bool() const { return !ok(); }

    static StoreError of(Kind kind, const QString& message) { return {kind, message}; }
};

// A value or the error that kept it from being read.
template <typename T>
struct StoreResult
{
    T value{};
    StoreError error;

    bool ok() const { return error.ok(); }
};
