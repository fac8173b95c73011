// What a character's sheet says, for the terminal and for print: every text in UTF-8 and every value
// already derived by the game rules (Essence as "6.00", the Initiative, the natural Combat pool, the
// wound level and the condition). Whatever draws a sheet takes its values from here and works out
// none of its own.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "model/npc.h"
#include "platform/base/codepage.h"

// One attribute: its name, a short name for narrow tables, and its natural and modified values as
// the program shows them.
struct SheetStat {
    std::string name;
    std::string shortName;
    std::string natural;
    std::string modified;
};

struct SheetPool {
    std::string name;
    int value;
};

// A damage track of boxes: the counter is the number of filled boxes, out of `boxes`.
struct SheetTrack {
    std::string name;
    int filled;
    int boxes;
};

// A multi-line record text under its title, read as UTF-8 lines: the record's CR LF and lone CR
// are line breaks (one at the very end starts no new line) and control characters show as "?". It
// refers to the record's own text, which is converted as it is read: a long text is never held
// twice. The record must outlive it.
struct SheetText {
    std::string title;
    const CString* pText = nullptr;

    bool Empty() const { return pText == nullptr || pText->empty(); }

    // The lines; an empty text has none.
    std::vector<std::string> Lines() const;

    // The text a piece at a time: onPiece(std::string_view) with UTF-8 of the current line (a long
    // line comes in several pieces), onBreak() where one line ends and the next begins.
    template <typename OnPiece, typename OnBreak>
    void Stream(OnPiece&& onPiece, OnBreak&& onBreak) const;
};

inline constexpr int kSheetListCount = 6;

struct SheetContent {
    std::string streetName;
    std::string realName;
    std::string race;
    bool archetype = false;
    bool raceDefaults = false;

    std::array<SheetStat, kStatCount> stats;  // by stat index: Body .. Dice
    std::string reaction;  // the modified Reaction
    std::string initiative;  // modified Reaction + modified Dice "d6", e.g. "5 + 2d6"
    int threatRating = 0;
    int professionalRating = 0;

    std::array<SheetPool, kPoolCount> pools;  // by pool index: Combat, Magic, Hacking, Rigging
    int naturalCombatPool = 0;  // from the modified Quickness, Intelligence and Willpower

    int runMultiplier = 0;
    int naturalArmor = 0;
    int ballisticArmor = 0;
    int impactArmor = 0;

    SheetTrack physical;  // the physical and the stun monitor, ten boxes each
    SheetTrack stun;
    int overflow = 0;  // damage beyond a full physical track
    int woundLevel = 0;
    std::string condition;  // "OK", "Unconscious", "Dying", "Dead"

    SheetText description;
    SheetText raceNotes;
    SheetText otherRaceNotes;
    // Skills, Cyberware, Bioware, Gear, Spells, Powers, in that order.
    std::array<SheetText, kSheetListCount> lists;
};

// The sheet of the record. Its list and note texts refer to the record's (see SheetText).
SheetContent MakeSheetContent(const CNPC& npc);

// A record text as UTF-8 for showing: control characters other than tab and line breaks become "?"
// (a file cannot send commands to a terminal), and CR LF and lone CR become single line breaks.
std::string SheetDisplayText(const CString& str);

// The byte a record text shows for a byte of the code page: "?" for a control character.
inline char SheetDisplayByte(unsigned char by) {
    const bool bControl = (by < 0x20 && by != '\t' && by != '\r' && by != '\n') || by == 0x7F || by == 0x81 ||
        by == 0x8D || by == 0x8F || by == 0x90 || by == 0x9D;
    return bControl ? '?' : static_cast<char>(by);
}

template <typename OnPiece, typename OnBreak>
void SheetText::Stream(OnPiece&& onPiece, OnBreak&& onBreak) const {
    if (Empty()) return;
    const CString& text = *pText;
    constexpr size_t kPiece = size_t{1} << 16;
    std::string piece;
    bool bBreakPending = false;
    auto flush = [&] {
        if (piece.empty()) return;
        const std::string utf8 = Cp1252ToUtf8(piece);
        onPiece(std::string_view(utf8));
        piece.clear();
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const auto by = static_cast<unsigned char>(text[i]);
        if (by == '\r' || by == '\n') {
            flush();
            if (bBreakPending) onBreak();
            bBreakPending = true;
            if (by == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            continue;
        }
        if (bBreakPending) {
            onBreak();
            bBreakPending = false;
        }
        piece += SheetDisplayByte(by);
        if (piece.size() >= kPiece) flush();
    }
    flush();
}
