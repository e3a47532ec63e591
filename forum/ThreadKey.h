#pragma once

#include <QString>

#include <optional>

// What names one thread of the forum whatever form its address took: the
// board's key and the thread's id. The old layout's address of a thread's
// first page (publicforum/content/<board>/1/<id>.shtml, techforum/content/
// <board>/1/<id>.shtml), the later layout's (post-<board>-<id>-<page>.shtml)
// and the mobile one's (m/post-…) name the same thread by the same two
// parts, on any host and after any prefix (a copy kept elsewhere, an
// archive's capture address): the page's file name closes the address's
// path, before any query or fragment.
struct ThreadKey
{
    QString board; // letters and digits: "free", "no05", "16"
    QString id;    // digits

    // The form the library keeps: "<board>-<id>".
    QString text() const;
    // A key in the library's form; none for any other text.
    static std::optional<ThreadKey> fromText(const QString& text);
    // The key an address names; none when it is not the address of a page
    // of a thread in a known form. An old layout's address of a later page
    // names that page's own id (a layout that knows the thread's first page
    // corrects it).
    static std::optional<ThreadKey> ofAddress(const QString& address);
    // The address up to its query or fragment, with the blanks around it
    // dropped: the part whose end names the page.
    static QString pathPart(const QString& address);

    // The address of the page (from 1) of the thread on the forum's later
    // site, where old threads went on being served.
    QString laterAddress(int page = 1) const;

    friend bool operator==(const ThreadKey&, const ThreadKey&) = default;
};
