// Texts between the records' code page and the screen.
//
// Records and controls hold Windows-1252 bytes; widgets show QStrings. Every text is converted on its
// way to the screen, and every edit a person makes is converted back before it reaches the control: a
// character the code page cannot hold is refused there, so what a field shows is exactly what is saved.
#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "platform/base/path.h"
#include "platform/base/types.h"

namespace folkrin_qt {

// A code-page text as the screen shows it (every byte has a character).
QString FromCodePage(const CString& text);
// A screen text in the code page, or nothing when it holds a character the code page cannot hold.
std::optional<CString> ToCodePage(const QString& text);

// A file system path as the platform's files take it (the bytes the operating system uses), and back.
// A path is never a code-page text: the platform makes a text into a file name before it joins a path.
CPath PathToPlatform(const QString& path);
QString PathFromPlatform(const CPath& path);

// What an edit shows for a control's text: a multi-line edit shows each CR LF (and a lone CR or LF) as
// one line break. The
// map gives, for each shown character (and one past the end), the byte offset in the control's text.
struct ShownText {
    QString text;
    std::vector<size_t> byteAt;
};
ShownText ShowEditText(const CString& text, bool bMultiLine);

// A person's edit of a field, worked out from what the field showed before and shows now: the part
// they removed and the part they put in its place, as one splice of the control's text.
struct EditSplice {
    int shownStart = 0;  // where the change begins, in shown characters
    int shownRemoved = 0;  // shown characters removed there
    QString inserted;  // shown characters put there
    CString newText;  // the control's whole text after the edit
    bool bRefused = false;  // the inserted part holds a character the code page cannot hold
};
EditSplice ComputeEditSplice(const CString& oldText, const QString& shownNow, bool bMultiLine);

// The part of a text that a label or a message box shows. Neither shows more than a screen holds, so
// of a longer text (a street name of many megabytes) only the start is converted and laid out, and
// showing it costs little beside the text itself.
inline constexpr size_t kMaxShownBytes = size_t{64} * 1024;
CString ShownPart(const CString& text);

// Statics and buttons: a text with '&' mnemonics as a label shows it ("&&" is one '&').
QString LabelText(const CString& text, bool bMnemonics);

}  // namespace folkrin_qt
