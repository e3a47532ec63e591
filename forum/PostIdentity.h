#pragma once

#include <QString>

// Who wrote a post and when, as its header says: the same for one post in
// every form the forum wrote its header (the old layout's blanks, a date
// without leading zeros, the opening post's counts of visits and replies,
// which change), so that a post kept from one layout is found again when
// another layout gives it.
namespace PostIdentity {

// The author (AuthorName's rule) and the first date and time after it
// ("YYYY-MM-DD HH:MM[:SS]", written with leading zeros); empty when the
// header lacks either.
QString of(const QString& header);

} // namespace PostIdentity
