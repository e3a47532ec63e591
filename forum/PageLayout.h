#pragma once

#include "forum/ThreadPage.h"

#include <QString>

class HtmlDocument;

// One layout of the forum's thread pages, as the forum wrote them in one era:
// the addresses whose pages it reads, how a loaded page becomes a plain
// ThreadPage, and how the addresses of a thread's pages are formed. The
// rules that recognise a thread's parts live in the layout alone; nothing is
// stored or shown. PageLayouts chooses among them.
class PageLayout
{
public:
    virtual ~PageLayout() = default;

    // Whether the pages of a thread at that address (as typed) are read in
    // this layout.
    virtual bool readsAddress(const QString& address) const = 0;
    // What the page at url holds of a thread: its title, starter, page list
    // and posts; a part the page lacks is an empty field, and a page built
    // to take too long to read comes back with its refusal.
    virtual ThreadPage parse(const HtmlDocument& document, const QString& url) const = 0;
    // The address of the page of the thread at threadAddress that the
    // thread's page list names by pageId.
    virtual QString pageAddress(const QString& threadAddress, const QString& pageId) const = 0;
    // The id a page at that address has in its thread's page list.
    virtual QString pageIdOf(const QString& address) const = 0;
    // Whether the page that came back at page is a page of the thread at
    // thread: a page of another thread, or one of the server's own, ends a
    // download.
    virtual bool isPageOfThread(const QString& page, const QString& thread) const = 0;
    // What the address of every page of the thread at threadAddress begins
    // with, after its scheme, and no other thread's page address does (an
    // archive lists a thread's captures by it); empty when the layout gives
    // its pages no such start.
    virtual QString pagesPrefix(const QString& threadAddress) const
    {
        Q_UNUSED(threadAddress)
        return QString();
    }
};
