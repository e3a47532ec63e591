#pragma once

#include <gumbo.h>

#include <QString>
#include <QStringView>

#include <optional>

// What a stored post body may keep when it is shown: the markup forum posts
// use for text, tables, links and pictures. Everything else goes, because the
// bodies were written by strangers: no script, no frames or plug-ins, no forms,
// nothing that reaches outside the post, no address other than a web one.
namespace PostBodyRules {

enum class Element {
    Keep,   // the element and its content stay
    Unwrap, // the tags go, the content stays (unknown tags, form, label …)
    Drop,   // the element goes with all it holds (script, iframe, input …)
};

// By lower-case tag name; an empty name is an unknown tag.
Element element(QStringView tag);
// For an element of a parsed body; *tag is set to its lower-case name, and
// stays empty for a tag HTML does not know. Elements of other markups (svg,
// math) go: they carry scripts and styles of their own.
Element element(const GumboNode* node, QString* tag);
// Kept elements whose end tag may be left out without harm at the end of a
// body or before their parent's end tag (p, li, td …).
bool mayStayOpen(QStringView tag);

// The value an attribute (lower-case name, value as the page means it, with
// character references decoded) keeps on a kept element: the value itself,
// or for a style the part of it that stays (PostStyle); none when the
// attribute goes. Addresses stay only when they lead to the web
// (isWebAddress).
std::optional<QString> keptValue(QStringView name, QStringView value);

} // namespace PostBodyRules
