#pragma once

#include "store/StoreError.h"

#include <exception>

// A step of the store that failed, on its way out of the statements and file
// moves it interrupted to the store's operation that ran them, which returns
// its error as a value. Only the store's own files throw and catch it: no
// operation of Library, Rescue or the file helpers lets it out.
class StoreFailure : public std::exception
{
public:
    explicit StoreFailure(StoreError error) : mError(std::move(error)) {}
    StoreFailure(StoreError::Kind kind, const QString& message) : mError(StoreError::of(kind, message)) {}

    const StoreError& error() const { return mError; }
    StoreError::Kind kind() const { return mError.kind; }
    const QString& message() const { return mError.message; }
    const char* what() const noexcept override { return "store failure"; }

private:
    StoreError mError;
};

// Runs body and returns what stopped it, or no error.
template <typename Body>
StoreError storeStep(Body body)
{
    try {
        body();
        return {};
    } catch (const StoreFailure& failure) {
        return failure.error();
    }
}
