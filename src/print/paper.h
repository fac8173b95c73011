// The paper sizes a print can use, and the one a locale uses by custom.
#pragma once

#include <QPageSize>
#include <optional>
#include <string>
#include <string_view>

namespace folkrin_print {

enum class Paper { A4, Letter };

// The paper of a locale name such as "en_US.UTF-8": Letter in the United States and Canada, A4
// everywhere else (and for "C", "POSIX" or no name).
Paper PaperOfLocale(std::string_view locale);

// The paper of the user's locale for paper sizes: LC_ALL, else LC_PAPER, else LANG.
Paper DefaultPaper();

// "a4" or "letter", in any letter case.
std::optional<Paper> PaperNamed(std::string_view name);

QPageSize PageSizeOf(Paper paper);

}  // namespace folkrin_print
