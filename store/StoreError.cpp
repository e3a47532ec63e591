/*
 * Translates the engine's fault codes into the fewer kinds that callers tell apart; the fault's
 * description becomes the message. Several codes may share a kind, as NoCurrentRow and
 * PathNotFound both give NotFound.
 */
#include "store/StoreError.h"

namespace {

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
    case FaultCode::NoSpace:
        return Kind::NoSpace;
    case FaultCode::DiskError:
        return Kind::Io;
    default:
        // A code without a case of its own ends here, so callers cannot tell it from other engine
        // errors.
        return Kind::Engine;
    }
}

} // namespace

StoreError StoreError::fromFault(const Fault& fault)
{
    return {kindOf(fault.code()), fault.description(), fault.code()};
}
