/*
 * Turns failure kinds into the numbered one-line reports the window shows. Page failures pass
 * through pageNumber, which falls back on libraryNumber for those that came from the library, and
 * pageText joins prefix, number and message. Download reports use libraryNumber directly, while
 * the reports for a missing library or thread share one fixed text and number.
 */
#include "app/FailureReports.h"

namespace {

// The words, and the number, in which the reader has always told a missing
// library and a missing thread.
const QString kNotSet = QStringLiteral("Object variable or With block variable not set");
constexpr int kNotSetNumber = 91;

// The number the program has always shown for a failure of the library.
int libraryNumber(StoreError::Kind kind)
{
    using Kind = StoreError::Kind;
    // Several kinds may share a number, as NotALibrary and Damaged do, so a number cannot be
    // turned back into a kind. A kind without a case of its own is shown as 3000.
    switch (kind) {
    case Kind::NotFound:
        return 3021;
    case Kind::Duplicate:
        return 3022;
    case Kind::NoSpace:
        return 3026;
    case Kind::ReadOnly:
        return 3027;
    case Kind::Io:
        return 3043;
    case Kind::InvalidPath:
        return 3044;
    case Kind::NotALibrary:
    case Kind::Damaged:
        return 3049;
    case Kind::TooLong:
        return 3163;
    case Kind::Unrelated:
        return 3201;
    case Kind::EmptyText:
        return 3315;
    case Kind::Exists:
        return 3204;
    case Kind::Busy:
        return 3218;
    default:
        return 3000;
    }
}

int pageNumber(const PageFailure& failure)
{
    using Kind = PageFailure::Kind;
    // File failures have their own numbers. The kinds that break out are numbered by libraryKind
    // instead: Library with Busy gives 3218.
    switch (failure.kind) {
    case Kind::NotOpen:
        return 52;
    case Kind::DiskFull:
        return 61;
    case Kind::AccessDenied:
        return 75;
    case Kind::PathNotFound:
        return 76;
    case Kind::Library:
    case Kind::None:
        break;
    }
    return libraryNumber(failure.libraryKind);
}

QString pageText(FailureReports::PageForm form, int number, const QString& message)
{
    // DiskFull in the File form reads "savefile-61-" and then the message.
    const QString prefix = form == FailureReports::PageForm::File ? QStringLiteral("savefile-")
                                                                  : QStringLiteral("ArticlesShow-");
    return prefix + QString::number(number) + QLatin1Char('-') + message;
}

} // namespace

namespace FailureReports {

QString pageReport(PageForm form, const PageFailure& failure)
{
    return pageText(form, pageNumber(failure), failure.message);
}

QString noLibraryPageReport(PageForm form)
{
    return pageText(form, kNotSetNumber, kNotSet);
}

QString noLibrary()
{
    // The bare text, without the number that the other reports put before it.
    return kNotSet;
}

QString noThreadSelected()
{
    return QString::number(kNotSetNumber) + QStringLiteral("--") + kNotSet;
}

QString downloadReport(const StoreError& error)
{
    // Two hyphens stand before the message here, where page reports have one.
    return QStringLiteral("dc-") + QString::number(libraryNumber(error.kind)) +
           QStringLiteral("--") + error.message;
}

} // namespace FailureReports
