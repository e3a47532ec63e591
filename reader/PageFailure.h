#pragma once

#include "store/StoreError.h"

#include <QString>

// What kept a page of posts from being written or built whole, as a value:
// the kind says what failed, the message says it in words. The window tells
// it in the form its users know; the companion prints the message.
struct PageFailure
{
    enum class Kind {
        None,
        NotOpen,      // the device given is not open for writing
        PathNotFound, // the page file's folder is not there
        AccessDenied, // the page file cannot be made or replaced
        DiskFull,     // the page was cut short
        Library,      // the library could not give the thread or its posts
    };

    Kind kind = Kind::None;
    QString message;
    // What the library said went wrong, for Library.
    StoreError::Kind libraryKind = StoreError::Kind::None;

    bool ok() const { return kind == Kind::None; }

    static PageFailure of(Kind kind, const QString& message)
    {
        return {kind, message, StoreError::Kind::None};
    }
    // None when the library reported nothing.
    static PageFailure ofLibrary(const StoreError& error)
    {
        if (error.ok())
            return {};
        return {Kind::Library, error.message, error.kind};
    }
};
