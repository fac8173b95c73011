/*
 * Holds the program's one print host pointer, which the setter replaces without taking ownership,
 * and turns street names into PDF file names.
 */
#include "app/print_host.h"

#include "platform/base/codepage.h"

namespace {

CPrintHost*& Host() {
    static CPrintHost* host = nullptr;
    return host;
}

}  // namespace

void AfxSetPrintHost(CPrintHost* pHost) { Host() = pHost; }
CPrintHost* AfxGetPrintHost() { return Host(); }

CPath ProposedPdfName(const CString& strStreetName) {
    CString name = strStreetName;
    for (char& c : name) {
        // Unsigned, so that bytes from 0x80 up do not count as negative and fall under the 0x20
        // test.
        const auto by = static_cast<unsigned char>(c);
        if (by < 0x20 || by == 0x7F || c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c == '"' ||
            c == '<' || c == '>' || c == '|')
            c = '_';
    }
    // No leading or trailing blanks or dots: "..", "." and " x " are no names to propose.
    const size_t first = name.find_first_not_of(" .");
    const size_t last = name.find_last_not_of(" .");
    // " x " has first and last both 1, which leaves "x".
    name = first == CString::npos ? CString() : name.substr(first, last - first + 1);
    if (name.empty()) name = "character";
    return CPath::FromRecordText(name) + ".pdf";
}
