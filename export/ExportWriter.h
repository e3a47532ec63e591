#pragma once

#include "store/Library.h"

#include <QString>

// What an export is made of, known before the first post is written.
struct ExportPlan
{
    ThreadRecord thread;
    int posts = 0;          // posts in the view
    bool pagesKnown = true; // every post of the view names the page it came from
};

// One form of export: takes a view's posts one at a time, so that a thread
// of any length is never held in memory, and puts the whole file in place at
// finish(). A writer dropped before finish() leaves the destination as it was.
class ExportWriter
{
public:
    virtual ~ExportWriter() = default;

    // Each returns false, with error() set, when the file cannot be written.
    // position counts posts from 1 within the view.
    virtual bool addPost(int position, const StoredPost& post) = 0;
    virtual bool finish() = 0;

    bool failed() const { return !mError.isEmpty(); }
    const QString& error() const { return mError; }

protected:
    QString mError;
};
