#pragma once

#include "store/Library.h"

#include <QString>

#include <gtest/gtest.h>

#include <memory>

// A new, empty library file at path: the path, or "" and a failed test when
// it could not be made.
inline QString newLibraryFile(const QString& path)
{
    const StoreError error = Library::create(path);
    EXPECT_TRUE(error.ok()) << error.message.toStdString();
    return error.ok() ? path : QString();
}

// A new library file at path, open for filling; null and a failed test when
// it could not be made or opened.
inline std::unique_ptr<Library> newLibrary(const QString& path)
{
    if (newLibraryFile(path).isEmpty())
        return nullptr;
    StoreError error;
    std::unique_ptr<Library> library = Library::open(path, &error);
    EXPECT_TRUE(library) << error.message.toStdString();
    return library;
}
