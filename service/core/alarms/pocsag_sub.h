#pragma once
// A POCSAG sub-address has two spellings: the administration program stores "0" to "3" for the
// pager's "a" to "d", while a decoder may write either, letters in either case. The search and
// the double test take both spellings as one address.

#include <QString>

// The one spelling the double test compares: "0" to "3" for "a" to "d" in either case; any other
// sub-address as it is.
QString pocsag_sub_key(const QString& sub);

// The other spelling of a received sub-address: "a" to "d" for "0" to "3" and back (a letter in
// either case); any other sub-address has none and comes back as it is.
QString pocsag_sub_other_spelling(const QString& sub);
