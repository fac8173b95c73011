#include "cli/npc_sheet.h"

#include <cstdarg>
#include <cstdio>
#include <ostream>
#include <string>

#include "platform/base/codepage.h"
#include "rules/damage.h"
#include "rules/derivation.h"

namespace {

// Where the sheet goes: into a text, or to a stream a part at a time (so that a long record text is
// not held again as a whole sheet).
class SheetOut {
public:
    explicit SheetOut(std::ostream* pStream) : m_pStream(pStream) {}

    SheetOut& operator+=(char c) {
        m_text += c;
        return Spill();
    }
    SheetOut& operator+=(const char* psz) {
        m_text += psz;
        return Spill();
    }
    SheetOut& operator+=(const std::string& str) {
        m_text += str;
        return Spill();
    }

    // The whole sheet, without a stream; with one, what is not written yet goes to it.
    std::string Finish() {
        if (m_pStream != nullptr) Write();
        return std::move(m_text);
    }

private:
    SheetOut& Spill() {
        if (m_pStream != nullptr && m_text.size() >= (size_t{1} << 16)) Write();
        return *this;
    }
    void Write() {
        m_pStream->write(m_text.data(), static_cast<std::streamsize>(m_text.size()));
        m_text.clear();
    }

    std::ostream* m_pStream;
    std::string m_text;
};

bool IsControl(unsigned char by) {
    return (by < 0x20 && by != '\t' && by != '\r' && by != '\n') || by == 0x7F || by == 0x81 || by == 0x8D ||
           by == 0x8F || by == 0x90 || by == 0x9D;
}

// Appends a record text for the terminal: UTF-8, with CR LF and lone CR shown as line breaks, and
// every other control character shown as "?" so that a file cannot send commands to the terminal.
// With an indent, each line of the text starts with it and the text ends with one line break (a
// line break at its end adds no empty line). The text is converted a piece at a time, so that a
// long one is not copied whole on its way.
void AppendDisplay(SheetOut& out, const CString& str, const char* pszIndent = nullptr) {
    if (pszIndent != nullptr) out += pszIndent;
    bool bBreakPending = false;
    std::string piece;
    auto flush = [&] {
        if (piece.empty()) return;
        out += Cp1252ToUtf8(piece);
        piece.clear();
    };
    auto lineBreak = [&] {
        flush();
        if (pszIndent == nullptr) {
            out += '\n';
        } else {
            if (bBreakPending) {
                out += '\n';
                out += pszIndent;
            }
            bBreakPending = true;
        }
    };
    constexpr size_t kPiece = 1 << 16;
    for (size_t i = 0; i < str.size(); ++i) {
        const auto by = static_cast<unsigned char>(str[i]);
        if (by == '\r' || by == '\n') {
            lineBreak();
            if (by == '\r' && i + 1 < str.size() && str[i + 1] == '\n') ++i;
            continue;
        }
        if (bBreakPending) {
            out += '\n';
            out += pszIndent;
            bBreakPending = false;
        }
        piece += IsControl(by) ? '?' : static_cast<char>(by);
        if (piece.size() >= kPiece) flush();
    }
    flush();
    if (pszIndent != nullptr) out += '\n';
}

// A multi-line text under its heading, indented; "(none)" when empty.
void Block(SheetOut& out, const char* pszHeading, const CString& str) {
    out += pszHeading;
    out += ":\n";
    if (str.empty()) {
        out += "  (none)\n";
        return;
    }
    AppendDisplay(out, str, "  ");
}

// A one-line field: its label, the text, a line break.
void Field(SheetOut& out, const char* pszLabel, const CString& str) {
    out += pszLabel;
    AppendDisplay(out, str);
    out += '\n';
}

std::string Line(const char* pszFormat, ...) __attribute__((format(printf, 1, 2)));
std::string Line(const char* pszFormat, ...) {
    char buf[256];
    va_list args;
    va_start(args, pszFormat);
    std::vsnprintf(buf, sizeof buf, pszFormat, args);
    va_end(args);
    return buf;
}

const char* const kStatNames[kStatCount] = {"Body",      "Quickness", "Strength", "Charisma", "Intelligence",
                                            "Willpower", "Essence",   "Magic",    "Reaction", "Dice"};

}  // namespace

namespace {

void WriteSheet(SheetOut& out, const CNPC& npc) {
    Field(out, "Street name: ", npc.GetStreetName());
    Field(out, "Real name:   ", npc.GetRealName());
    Field(out, "Race:        ", npc.GetRace());
    out += std::string("Archetype:   ") + (npc.GetArchetype() != 0 ? "yes" : "no") + "\n";
    out += "\n";
    Block(out, "Description", npc.GetDescription());
    Block(out, "Race notes", npc.GetRaceNotes());
    Block(out, "Other race notes", npc.GetOtherRaceNotes());
    out += "\n";
    out += Line("Running multiplier: %d\n", npc.GetRunMultiplier());
    out += Line("Natural armor:      %d\n", npc.GetNaturalArmor());
    out += "\n";
    out += Line("%-14s %8s %9s\n", "Stat", "Natural", "Modified");
    for (int i = 0; i < kStatCount; ++i) {
        const SHORT nNatural = npc.GetStat(i, valNatural);
        const SHORT nModified = npc.GetStat(i, valModified);
        if (i == statEssence) {
            out += Line("%-14s %8s %9s\n", kStatNames[i], FormatEssence(nNatural).c_str(),
                        FormatEssence(nModified).c_str());
        } else {
            out += Line("%-14s %8d %9d\n", kStatNames[i], nNatural, nModified);
        }
    }
    out += Line("Threat rating:       %d\n", npc.GetThreatRating());
    out += Line("Professional rating: %d\n", npc.GetProfessionalRating());
    out += std::string("Race defaults:       ") + (npc.GetRaceDefaults() != 0 ? "yes" : "no") + "\n";
    out += "\n";
    out += Line("Pools:  Combat %d, Magic %d, Hacking %d, Rigging %d\n", npc.GetPool(poolCombat),
                npc.GetPool(poolMagic), npc.GetPool(poolHacking), npc.GetPool(poolRigging));
    out += Line("Armor:  Ballistic %d, Impact %d\n", npc.GetBallisticArmor(), npc.GetImpactArmor());
    out += Line("Damage: Stun %d, Physical %d, Overflow %d (wound level %d)\n", npc.GetDamage(damageStun),
                npc.GetDamage(damagePhysical), npc.GetDamage(damageOverflow), npc.GetWoundLevel());
    out += std::string("Condition: ") + ConditionText(npc.GetCondition()) + "\n";
    out += "\n";
    Block(out, "Skills", npc.GetSkills());
    Block(out, "Cyberware", npc.GetCyberware());
    Block(out, "Bioware", npc.GetBioware());
    Block(out, "Gear", npc.GetGear());
    Block(out, "Spells", npc.GetSpells());
    Block(out, "Powers", npc.GetPowers());
}

}  // namespace

std::string FormatNpcSheet(const CNPC& npc) {
    SheetOut out(nullptr);
    WriteSheet(out, npc);
    return out.Finish();
}

void WriteNpcSheet(std::ostream& stream, const CNPC& npc) {
    SheetOut out(&stream);
    WriteSheet(out, npc);
    out.Finish();
}
