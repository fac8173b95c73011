#include "qt/platform/text.h"

#include <QDir>
#include <QFile>

#include "platform/base/codepage.h"
#include "platform/base/system.h"

namespace folkrin_qt {

QString FromCodePage(const CString& text) { return QString::fromStdString(Cp1252ToUtf8(text)); }

std::optional<CString> ToCodePage(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return Utf8ToCp1252(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
}

CPath PathToPlatform(const QString& path) {
    // Qt writes "/" between folders on every system; the platform's paths have the system's own
    // separator (on Windows the name after the last backslash is a path's file name).
    const QString native = QDir::toNativeSeparators(path);
    const QByteArray bytes = sys::kFileNamesInUtf8 ? native.toUtf8() : QFile::encodeName(native);
    return CPath::FromSystem(std::string(bytes.constData(), static_cast<size_t>(bytes.size())));
}

QString PathFromPlatform(const CPath& path) {
    const QByteArray bytes(path.Native().data(), static_cast<qsizetype>(path.size()));
    return sys::kFileNamesInUtf8 ? QString::fromUtf8(bytes) : QFile::decodeName(bytes);
}

ShownText ShowEditText(const CString& text, bool bMultiLine) {
    ShownText shown;
    shown.byteAt.reserve(text.size() + 1);
    QString chars;
    chars.reserve(static_cast<qsizetype>(text.size()));
    for (size_t i = 0; i < text.size(); ++i) {
        shown.byteAt.push_back(i);
        if (bMultiLine && (text[i] == '\r' || text[i] == '\n')) {
            // CR LF, and a CR or LF on its own, each show as one line break (a text field makes a
            // lone CR a break too); the bytes stay as they were unless that break is edited.
            chars.append(QChar(u'\n'));
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            continue;
        }
        // Every byte of the code page is one character of the Basic Multilingual Plane.
        chars.append(QChar(static_cast<char16_t>(Cp1252ToCodePoint(static_cast<unsigned char>(text[i])))));
    }
    shown.byteAt.push_back(text.size());
    shown.text = chars;
    return shown;
}

EditSplice ComputeEditSplice(const CString& oldText, const QString& shownNow, bool bMultiLine) {
    const ShownText before = ShowEditText(oldText, bMultiLine);
    const QString& was = before.text;
    const qsizetype nWas = was.size();
    const qsizetype nNow = shownNow.size();
    qsizetype prefix = 0;
    while (prefix < nWas && prefix < nNow && was[prefix] == shownNow[prefix]) ++prefix;
    qsizetype suffix = 0;
    while (suffix < nWas - prefix && suffix < nNow - prefix && was[nWas - 1 - suffix] == shownNow[nNow - 1 - suffix])
        ++suffix;

    EditSplice splice;
    splice.shownStart = static_cast<int>(prefix);
    splice.shownRemoved = static_cast<int>(nWas - prefix - suffix);
    splice.inserted = shownNow.mid(prefix, nNow - prefix - suffix);

    std::optional<CString> inserted = ToCodePage(splice.inserted);
    if (!inserted) {
        splice.bRefused = true;
        splice.newText = oldText;
        return splice;
    }
    CString bytes;
    if (bMultiLine) {
        // A line break typed or pasted into a multi-line field is CR LF in the control.
        for (size_t i = 0; i < inserted->size(); ++i) {
            const char c = (*inserted)[i];
            if (c == '\n' && (i == 0 || (*inserted)[i - 1] != '\r')) bytes += '\r';
            bytes += c;
        }
    } else {
        bytes = std::move(*inserted);
    }
    const size_t from = before.byteAt[static_cast<size_t>(prefix)];
    const size_t to = before.byteAt[static_cast<size_t>(nWas - suffix)];
    splice.newText = oldText.substr(0, from) + bytes + oldText.substr(to);
    return splice;
}

CString ShownPart(const CString& text) { return text.size() <= kMaxShownBytes ? text : text.substr(0, kMaxShownBytes); }

QString LabelText(const CString& text, bool bMnemonics) {
    const QString shown = FromCodePage(text);
    if (!bMnemonics) return shown;
    QString out;
    out.reserve(shown.size());
    for (qsizetype i = 0; i < shown.size(); ++i) {
        if (shown[i] == u'&') {
            if (i + 1 < shown.size() && shown[i + 1] == u'&') {
                out.append(u'&');
                ++i;
            }
            continue;
        }
        out.append(shown[i]);
    }
    return out;
}

}  // namespace folkrin_qt
