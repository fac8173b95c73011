// The order in which people expect names to be listed: numbers inside a text go by their value
// ("Brick 2" before "Brick 10"), and letter case does not matter ("echo" beside "Echo").
//
// It is a total order, so that a sort gives the same list every time: two texts equal in value and
// letters (such as "Brick 2" and "Brick 02", or "echo" and "Echo") are told apart first by the
// leading zeros of their numbers (fewer first), then by their bytes.
#pragma once

#include <string_view>

// How the bytes of a text spell its letters, for folding their case: a file name in the system's
// form (UTF-8), or a record's text (the Windows-1252 code page). Either way ASCII letters fold, and
// so do the accented Latin letters of the form; every other byte stands for itself.
enum class TextForm { utf8, cp1252 };

// <0 when a comes before b, 0 only when they are the same bytes, >0 after. Time linear in the
// shorter text; only ASCII digits make numbers, of any length.
int NaturalCompare(std::string_view a, std::string_view b, TextForm form = TextForm::utf8);

// The same as a less-than, for std::sort, std::map and the like.
struct NaturalLess {
    TextForm form = TextForm::utf8;
    bool operator()(std::string_view a, std::string_view b) const { return NaturalCompare(a, b, form) < 0; }
};
