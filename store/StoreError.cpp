#include "store/StoreError.h"

namespace {

constexpr int kNoSpaceCode = 3026;
constexpr int kIoCode = 3043;

StoreError::Kind kindOf(int code)
{
    using Kind = StoreError::Kind;
    switch (code) {
    case FaultCode::NoCurrentRow:
    case FaultCode::PathNotFound:
        return Kind::NotFound;
    case FaultCode::DuplicateKey:
        return Kind::Duplicate;
    case FaultCode::ReadOnly:
        return Kind::ReadOnly;
    case FaultCode::NotALibrary:
        return Kind::NotALibrary;
    case FaultCode::InvalidPath:
    case FaultCode::BadFileName:
        return Kind::InvalidPath;
    case FaultCode::DatabaseExists:
        return Kind::Exists;
    case FaultCode::FieldTooSmall:
        return Kind::TooLong;
    case FaultCode::Locked:
        return Kind::Busy;
    case kNoSpaceCode:
        return Kind::NoSpace;
    case kIoCode:
        return Kind::Io;
    default:
        return Kind::Engine;
    }
}

} // namespace

StoreError StoreError::fromFault(const Fault& fault)
{
    return {kindOf(fault.code()), fault.description(), fault.code()};
}
