#pragma once

#include <QString>
#include <exception>

// Failure codes the program's handlers tell apart. The numbers are those the
// program has always reported, so its messages ("dc-3022--…") keep their form.
namespace FaultCode {
constexpr int InvalidArgument = 5;        // invalid procedure call or argument
constexpr int SubscriptOutOfRange = 9;    // indexing past the end of a list
constexpr int ObjectNotSet = 91;          // an element the page lacks
constexpr int InvalidUseOfNull = 94;      // a value that is absent
constexpr int FileNotOpen = 52;           // bad file name or number
constexpr int BadFileName = 64;           // bad file name
constexpr int PathNotFound = 76;          // path not found
constexpr int NoCurrentRow = 3021;
constexpr int NoSpace = 3026;             // the disk is full
constexpr int DuplicateKey = 3022;
constexpr int ReadOnly = 3027;
constexpr int DiskError = 3043;           // the disk or the network failed
constexpr int InvalidPath = 3044;
constexpr int NotALibrary = 3049;         // not a database, or not one of ours
constexpr int FieldTooSmall = 3163;       // a text longer than its field
constexpr int DatabaseExists = 3204;
constexpr int Locked = 3218;
constexpr int RelatedRecordRequired = 3201;
constexpr int ZeroLength = 3315;
constexpr int UpdateWithoutEdit = 3020;   // save without AddNew or Edit
constexpr int EngineFailure = 3000;       // anything else the engine reports
} // namespace FaultCode

// A failure with its code and its description, thrown inside the core layers
// and caught by the handler that owns the step, which decides by the code.
class Fault : public std::exception
{
public:
    Fault(int code, QString description) : mCode(code), mDescription(std::move(description)) {}

    int code() const { return mCode; }
    const QString& description() const { return mDescription; }
    const char* what() const noexcept override { return "Velmora fault"; }

private:
    int mCode;
    QString mDescription;
};
