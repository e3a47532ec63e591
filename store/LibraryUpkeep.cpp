#include "store/Library.h"

#include "store/DamageCheck.h"
#include "store/Database.h"
#include "store/Rescue.h"
#include "store/Schema.h"
#include "store/StoreFailure.h"

// Upkeep of the library file as a whole, while it stays open here and
// elsewhere.

StoreResult<bool> Library::findDamage()
{
    StoreResult<bool> result;
    if (mCheckPending) {
        // The verdict is told by damageFound() all the same.
        startDamageCheck();
        const bool damaged = mCheck->damaged();
        result.value = damaged;
        return result;
    }
    result.error = storeStep([&] { result.value = Rescue::isDamaged(*mDb); });
    return result;
}

StoreError Library::compact()
{
    return storeStep([&] { mDb->compact(); });
}

StoreError Library::compactInto(const QString& destination)
{
    return storeStep([&] { mDb->compactInto(destination); });
}

StoreResult<Rescue::Counts> Library::rescueInto(const QString& destination)
{
    StoreResult<Rescue::Counts> result;
    result.error = storeStep([&] {
        const std::unique_ptr<Database> copy = Database::open(destination, false);
        Schema::create(*copy);
        result.value = Rescue::copyReadableRows(*mDb, *copy);
    });
    return result;
}
