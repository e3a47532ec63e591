#pragma once

#include "store/StoreError.h"

class Library;

// The pictures of a library as the posts show them: those held, with their
// bytes; those whose last fetch failed; and those no fetch has reached yet
// (the posts were stored without their pictures, or a run was cut short).
struct PictureInventory
{
    qint64 stored = 0;
    qint64 storedBytes = 0;
    qint64 failed = 0;
    qint64 missing = 0;

    // Reads every stored post that shows a picture.
    static StoreResult<PictureInventory> take(Library& library);
};
