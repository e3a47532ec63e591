#pragma once

#include <QStringView>

// A quick look at a stored post body, without building a tree: true only when
// the body certainly holds nothing the rules drop or rewrite (pictures) and
// closes every element it opens, so that it can be written exactly as stored. Anything unusual
// (comments, character references in addresses, unclosed or crossed
// elements, odd attribute syntax) answers false and leaves the decision to
// the full parse.
namespace PostBodyScan {

bool isClean(QStringView body);

} // namespace PostBodyScan
