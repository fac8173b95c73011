/*
 * Chooses between A4 and Letter, from a locale name, the environment or an option's text, and
 * turns the choice into Qt's page size.
 */
#include "print/paper.h"

#include <cstdlib>

namespace folkrin_print {

namespace {

// Changes ASCII letters only, so the result does not depend on the C locale.
std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

}  // namespace

Paper PaperOfLocale(std::string_view locale) {
    // language[_TERRITORY][.codeset][@modifier]
    const size_t underscore = locale.find('_');
    if (underscore == std::string_view::npos) return Paper::A4;
    std::string_view territory = locale.substr(underscore + 1);
    // For "en_US.UTF-8" this cuts "US.UTF-8" to "US"; without a codeset or modifier the whole rest
    // stays.
    territory = territory.substr(0, territory.find_first_of(".@"));
    return territory == "US" || territory == "CA" ? Paper::Letter : Paper::A4;
}

Paper DefaultPaper() {
    for (const char* name : {"LC_ALL", "LC_PAPER", "LANG"}) {
        const char* value = std::getenv(name);
        // An empty variable counts as unset. The first one with text decides alone: LC_ALL=C gives
        // A4 even when LANG is en_US.
        if (value != nullptr && *value != '\0') return PaperOfLocale(value);
    }
    return Paper::A4;
}

std::optional<Paper> PaperNamed(std::string_view name) {
    const std::string lower = Lower(name);
    if (lower == "a4") return Paper::A4;
    if (lower == "letter") return Paper::Letter;
    return std::nullopt;
}

QPageSize PageSizeOf(Paper paper) { return QPageSize(paper == Paper::Letter ? QPageSize::Letter : QPageSize::A4); }

}  // namespace folkrin_print
