#include "sheet/sheet_text.h"

#include <cstdarg>
#include <cstdio>
#include <ostream>
#include <string>
#include <string_view>

#include "sheet/sheet_content.h"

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
    SheetOut& operator+=(std::string_view str) {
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

// A multi-line text under its heading, indented; "(none)" when empty. The text is written a piece at
// a time, so that a long one is not copied whole on its way.
void Block(SheetOut& out, const SheetText& text) {
    out += text.title;
    out += ":\n";
    if (text.Empty()) {
        out += "  (none)\n";
        return;
    }
    out += "  ";
    text.Stream([&](std::string_view piece) { out += piece; }, [&] { out += "\n  "; });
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

}  // namespace

namespace {

void WriteSheet(SheetOut& out, const CNPC& npc) {
    const SheetContent s = MakeSheetContent(npc);
    out += "Street name: " + s.streetName + "\n";
    out += "Real name:   " + s.realName + "\n";
    out += "Race:        " + s.race + "\n";
    out += std::string("Archetype:   ") + (s.archetype ? "yes" : "no") + "\n";
    out += "\n";
    Block(out, s.description);
    Block(out, s.raceNotes);
    Block(out, s.otherRaceNotes);
    out += "\n";
    out += Line("Running multiplier: %d\n", s.runMultiplier);
    out += Line("Natural armor:      %d\n", s.naturalArmor);
    out += "\n";
    out += Line("%-14s %8s %9s\n", "Stat", "Natural", "Modified");
    for (const SheetStat& stat : s.stats) {
        out += Line("%-14s %8s %9s\n", stat.name.c_str(), stat.natural.c_str(), stat.modified.c_str());
    }
    out += Line("Threat rating:       %d\n", s.threatRating);
    out += Line("Professional rating: %d\n", s.professionalRating);
    out += std::string("Race defaults:       ") + (s.raceDefaults ? "yes" : "no") + "\n";
    out += "\n";
    out += Line("Pools:  Combat %d, Magic %d, Hacking %d, Rigging %d\n", s.pools[poolCombat].value,
                s.pools[poolMagic].value, s.pools[poolHacking].value, s.pools[poolRigging].value);
    out += Line("Armor:  Ballistic %d, Impact %d\n", s.ballisticArmor, s.impactArmor);
    out += Line("Damage: Stun %d, Physical %d, Overflow %d (wound level %d)\n", s.stun.filled, s.physical.filled,
                s.overflow, s.woundLevel);
    out += "Condition: " + s.condition + "\n";
    out += "\n";
    for (const SheetText& list : s.lists) Block(out, list);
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
