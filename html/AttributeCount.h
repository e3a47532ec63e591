#pragma once

#include <QStringView>

// How much work a page's attributes give the HTML parser before it is run.
// The parser checks each attribute of a tag against the tag's attributes
// before it, so a tag of k attributes costs it k² steps: one tag of 50,000
// attributes (a page of 440 KB) keeps it busy for seconds, twice that for
// minutes. Tags are read here as the parser's tokenizer reads them, quoted
// values and all, from every "<" where one might open: inside scripts,
// styles and comments too, where it may not, so that no markup can hide a
// tag from the count.
namespace AttributeCount {

struct Measure
{
    qsizetype mostInOneTag = 0;
    qint64 cost = 0; // the sum over the tags of their attributes squared
};

Measure measure(QStringView markup);

} // namespace AttributeCount
