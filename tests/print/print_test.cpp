// `folkrin print` end to end: the PDF it writes is read back with the poppler tools.
#include <gtest/gtest.h>

#include <QPageSize>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/temp_folder.h"
#include "model/npc_file.h"
#include "platform/base/codepage.h"
#include "sheet/sheet_content.h"
#include "model/npc.h"
#include "pdf_tools.h"
#include "print/paper.h"
#include "print/print_layout.h"

using namespace pdf_tools;
using folkrin_print::Paper;

namespace {

// The path comes in as a macro that must expand to a string. It is kept unquoted: PrintCommand
// quotes it, and the two tests that build their own command line quote it themselves.
const std::string kExe = FOLKRIN_EXE;

// The program as a script runs it on a machine with no display at all.
std::string Print(const std::string& args) { return PrintCommand(kExe, args); }

// A character whose every value can be told apart from the others'. Texts in the code page.
struct Character {
    // street and real go through Utf8 before they are looked for in the PDF, but race is compared
    // as it stands, so race has to stay plain ASCII.
    std::string street, real, race;
    // Indexed by the stat constants, like modified. Essence is held in hundredths, so 455 is
    // expected on paper as 4.55; the other stats are plain numbers.
    SHORT natural[kStatCount];
    SHORT modified[kStatCount];
    // In the order Combat, Magic, Hacking, Rigging, which is how BlockValues and SheetValues label
    // them.
    SHORT pools[kPoolCount];
    SHORT threat, professional, run, naturalArmor, ballistic, impact;
    SHORT stun, physical, overflow;
    std::string lists[6];  // skills, cyberware, bioware, gear, spells, powers
    // Write stores neither this nor woundLevel, so the print cannot have read them from the file.
    // Whoever changes the damage of a character has to correct both by hand.
    const char* condition;  // what the rules make of the damage, for checking
    int woundLevel;
};

// Fills a CNPC through its setters and saves it with the program's own model code, so the tests
// need no sample files. The texts go in as code-page bytes, unconverted; only the path is UTF-8.
void Write(const std::string& path, const Character& c) {
    CNPC npc;
    npc.SetStreetName(c.street);
    npc.SetRealName(c.real);
    npc.SetRace(c.race);
    for (int i = 0; i < kStatCount; ++i) {
        npc.SetStat(i, valNatural, c.natural[i]);
        npc.SetStat(i, valModified, c.modified[i]);
    }
    for (int i = 0; i < kPoolCount; ++i) npc.SetPool(i, c.pools[i]);
    npc.SetThreatRating(c.threat);
    npc.SetProfessionalRating(c.professional);
    npc.SetRunMultiplier(c.run);
    npc.SetNaturalArmor(c.naturalArmor);
    npc.SetBallisticArmor(c.ballistic);
    npc.SetImpactArmor(c.impact);
    npc.SetDamage(damageStun, c.stun);
    npc.SetDamage(damagePhysical, c.physical);
    npc.SetDamage(damageOverflow, c.overflow);
    // The index of a list is its only label: the order here has to agree with the titles in Short
    // and BlockValues, or a value would be expected under the wrong heading.
    npc.SetSkills(c.lists[0]);
    npc.SetCyberware(c.lists[1]);
    npc.SetBioware(c.lists[2]);
    npc.SetGear(c.lists[3]);
    npc.SetSpells(c.lists[4]);
    npc.SetPowers(c.lists[5]);
    SaveNpcFile(CPath::FromUtf8(path), npc);
}

// A short character: its name and three lines in each list.
Character Short(const std::string& name) {
    // The values go in by position, so a field added in the middle of Character shifts everything
    // after it, here and in kCast. No damage is set, which is why the condition is OK and the
    // wound level 0; tests that need damage change the copy they get.
    Character c{name,
                "Someone",
                "Human",
                {3, 3, 3, 3, 3, 3, 600, 0, 3, 1},
                {3, 3, 3, 3, 3, 3, 600, 0, 3, 1},
                {4, 0, 0, 0},
                0,
                0,
                3,
                0,
                0,
                0,
                0,
                0,
                0,
                {},
                "OK",
                0};
    const char* titles[6] = {"Skill", "Implant", "Gland", "Item", "Spell", "Power"};
    for (int i = 0; i < 6; ++i) {
        // Gives lines such as "Implant 2", each ended by CR LF, the break at which ListItems
        // splits.
        for (int k = 1; k <= 3; ++k) c.lists[i] += std::string(titles[i]) + " " + std::to_string(k) + "\r\n";
    }
    return c;
}

// sizePoints gives whole points, 595 by 842 for A4. The slot functions take the size in this unit,
// and their rectangles can then be passed straight to Text as an area.
QSizeF PaperPoints(Paper paper) { return QSizeF(folkrin_print::PageSizeOf(paper).sizePoints()); }

// Some literals are split after a hex escape because the next letter is a hex digit too: "\xEBbra"
// in one piece would take the b into the escape. No street name may occur in the values of another
// character, since the blocks are searched for strangers' names. The third has full physical
// damage with overflow and the fourth full stun damage, so Dying and Unconscious are met as well
// as OK.
const std::vector<Character> kCast = {
    {"Z\xEB"
     "bra",
     "Gro\xDF"
     "e Anna",
     "Elf",
     {4, 5, 6, 2, 7, 3, 600, 6, 6, 1},
     {5, 7, 8, 3, 8, 4, 455, 4, 9, 3},
     {11, 12, 13, 14},
     7,
     3,
     4,
     2,
     15,
     16,
     7,
     4,
     0,
     {"Sorcery 6\r\nConjuring 5\r\n", "", "", "Lined coat\r\n", "Manabolt 4\r\n", ""},
     "OK",
     5},
    {"Stra\xDF"
     "e",
     "J\xEBns Haller",
     "Dwarf",
     {7, 3, 8, 1, 4, 6, 580, 0, 3, 2},
     {8, 4, 9, 2, 5, 7, 512, 0, 4, 2},
     {21, 0, 22, 23},
     9,
     5,
     2,
     1,
     17,
     18,
     2,
     9,
     0,
     {"Demolitions 5\r\n", "Smartlink\r\n", "Toxin extractor\r\n", "Shotgun\r\n", "", ""},
     "OK",
     4},
    {"Kestrel",
     "Ida M\xFCller",
     "Ork",
     {9, 6, 10, 2, 3, 5, 610, 0, 4, 1},
     {10, 8, 12, 2, 3, 5, 333, 0, 6, 3},
     {24, 0, 0, 25},
     11,
     6,
     3,
     0,
     19,
     20,
     0,
     10,
     6,
     {"Pistols 6\r\n", "Wired reflexes\r\n", "", "Halden Viper\r\n", "", "Killing hands\r\n"},
     "Dying",
     3},
    {"Moth",
     "Pablo Nu\xF1"
     "ez",
     "Troll",
     {11, 2, 12, 1, 2, 4, 599, 0, 2, 1},
     {12, 3, 14, 1, 2, 4, 421, 0, 3, 2},
     {26, 0, 0, 0},
     13,
     8,
     2,
     1,
     21,
     22,
     10,
     1,
     0,
     {"Clubs 7\r\n", "Dermal plating\r\n", "Muscle augmentation\r\n", "Troll-sized coat\r\n", "", ""},
     "Unconscious",
     4},
};

// The text read back from the PDF is compared as UTF-8: the single byte EB of the first street
// name, for example, has to be looked for as C3 AB.
std::string Utf8(const std::string& cp1252) { return Cp1252ToUtf8(cp1252); }

// "nat 4 5 6.00": the values from..to-1 after their label, as a row of the tables shows them.
std::string Row(const char* label, const SHORT* values, int from, int to) {
    // Label and values are joined by single spaces, the form Flat leaves after it has closed up
    // the columns of a table.
    std::string out = label;
    for (int i = from; i < to; ++i) {
        char buf[16];
        // i is the place in the array and also the stat, so an array in stat order is needed for
        // Essence to be recognised. A caller that passes values in another order gets plain
        // numbers.
        if (i == statEssence) {
            // The two digits after the point keep their leading zero: 455 gives 4.55, 600 gives
            // 6.00 and 405 would give 4.05.
            std::snprintf(buf, sizeof buf, " %d.%02d", values[i] / 100, values[i] % 100);
        } else {
            std::snprintf(buf, sizeof buf, " %d", values[i]);
        }
        out += buf;
    }
    return out;
}

// Splits a list at its CR LF breaks and converts each line to UTF-8. An empty list has no items, a
// break at the very end adds none, and an empty line between two breaks would give an empty item.
std::vector<std::string> ListItems(const std::string& list) {
    std::vector<std::string> items;
    for (size_t start = 0; start < list.size();) {
        const size_t end = list.find("\r\n", start);
        // Without a further break end is npos; end - start is then larger than what remains, and
        // substr stops at the end of the list, so a last line without a break is still taken.
        items.push_back(Utf8(list.substr(start, end - start)));
        // Steps over the two bytes of the break, or to the end of the list, which ends the loop.
        start = end == std::string::npos ? list.size() : end + 2;
    }
    return items;
}

std::string N(int value) { return std::to_string(value); }

// Every value a compact block (roster or card) shows of the character, as its flattened text has
// them; the card's narrower tables give the attributes in two rows of five.
std::vector<std::string> BlockValues(const Character& c, bool bTenColumns) {
    // The bytes C2 B7 are the middle dot in UTF-8; the block shows it between the real name and
    // the race.
    std::vector<std::string> v = {Utf8(c.street), Utf8(c.real) + " \xC2\xB7 " + c.race};
    // With ten columns there is one pass over stats 0 to 9, otherwise one over 0 to 4 and one over
    // 5 to 9. For the first character the card is thus searched for "nat 4 5 6 2 7" and "nat 3
    // 6.00 6 6 1", the roster for all ten in a single row.
    for (int from = 0; from < kStatCount; from += bTenColumns ? 10 : 5) {
        const int to = from + (bTenColumns ? 10 : 5);
        v.push_back(Row("nat", c.natural, from, to));
        v.push_back(Row("mod", c.modified, from, to));
    }
    // The natural Combat pool is half the sum of these three modified stats, rounded down, and is
    // shown beside the pool stored in the file. For the first character 7 + 8 + 4 = 19 gives 9,
    // next to a stored 11, so the two cannot be mistaken for each other.
    const SHORT q = c.modified[statQuickness], i = c.modified[statIntelligence], w = c.modified[statWillpower];
    const std::string dot = " \xC2\xB7 ";
    // Initiative is made of the modified Reaction and Dice, not the natural ones: "Initiative 9 +
    // 3d6" for the first character, whose natural values are 6 and 1.
    v.push_back("Initiative " + N(c.modified[statReaction]) + " + " + N(c.modified[statDice]) + "d6" + dot +
                "Reaction " + N(c.modified[statReaction]) + dot + "Threat " + N(c.threat) + dot + "Professional " +
                N(c.professional));
    v.push_back("Pools: Combat " + N(c.pools[0]) + " (natural " + N((q + i + w) / 2) + ")" + dot + "Magic " +
                N(c.pools[1]) + dot + "Hacking " + N(c.pools[2]) + dot + "Rigging " + N(c.pools[3]));
    v.push_back("Armor: natural " + N(c.naturalArmor) + ", ballistic " + N(c.ballistic) + ", impact " + N(c.impact) +
                dot + "Running multiplier " + N(c.run));
    // The boxes of the monitors are drawn and leave no text, so the two counts follow their names
    // directly. Whether the right number of boxes is filled is checked by
    // ConditionMonitorFillsOneBoxPerDamage.
    v.push_back("Physical " + N(c.physical) + " Stun " + N(c.stun));
    v.push_back("Condition: " + std::string(c.condition) + dot + "wound level " + N(c.woundLevel) + dot + "overflow " +
                N(c.overflow));
    const char* titles[6] = {"Skills", "Cyberware", "Bioware", "Gear", "Spells", "Powers"};
    for (int k = 0; k < 6; ++k) {
        std::string list;
        // A block runs the items of a list together, as in "Skills: Sorcery 6; Conjuring 5". A
        // line break between two words is a single space after Flat, so the match does not depend
        // on where the block wraps.
        for (const std::string& item : ListItems(c.lists[k])) list += (list.empty() ? "" : "; ") + item;
        // For an empty list nothing is expected, not even its title.
        if (!list.empty()) v.push_back(std::string(titles[k]) + ": " + list);
    }
    return v;
}

// Every value the sheet shows of the character, as its flattened text has them.
std::vector<std::string> SheetValues(const Character& c) {
    // The sheet labels the race, while a block puts it behind the real name; that is one reason
    // why the two layouts have separate lists of values.
    std::vector<std::string> v = {Utf8(c.street), Utf8(c.real), "Race: " + c.race};
    const char* names[kStatCount] = {"Body",      "Quickness", "Strength", "Charisma", "Intelligence",
                                     "Willpower", "Essence",   "Magic",    "Reaction", "Dice"};
    for (int k = 0; k < kStatCount; ++k) {
        // The natural and the modified value of one stat are put into the first two places, so
        // that Row can write them side by side after the stat's name.
        SHORT both[kStatCount] = {};
        both[0] = c.natural[k];
        both[1] = c.modified[k];
        // Row knows Essence by its place in the array, and here the values stand in places 0 and
        // 1, so the decimal form has to be made by hand: "Essence 6.00 4.55" for the first
        // character.
        if (k == statEssence) {
            char buf[32];
            std::snprintf(buf, sizeof buf, " %d.%02d %d.%02d", both[0] / 100, both[0] % 100, both[1] / 100,
                          both[1] % 100);
            v.push_back(names[k] + std::string(buf));
        } else {
            v.push_back(Row(names[k], both, 0, 2));
        }
    }
    const SHORT q = c.modified[statQuickness], i = c.modified[statIntelligence], w = c.modified[statWillpower];
    v.push_back("Initiative " + N(c.modified[statReaction]) + " + " + N(c.modified[statDice]) + "d6");
    v.push_back("Threat rating " + N(c.threat));
    v.push_back("Professional rating " + N(c.professional));
    // The same sum as in BlockValues, on modified values and rounded down, but in the sheet's own
    // wording.
    v.push_back("Combat pool " + N(c.pools[0]) + " (natural " + N((q + i + w) / 2) + ")");
    v.push_back("Magic pool " + N(c.pools[1]));
    v.push_back("Hacking pool " + N(c.pools[2]));
    v.push_back("Rigging pool " + N(c.pools[3]));
    v.push_back("Natural armor " + N(c.naturalArmor));
    v.push_back("Ballistic armor " + N(c.ballistic));
    v.push_back("Impact armor " + N(c.impact));
    v.push_back("Running multiplier " + N(c.run));
    // The sheet gives the damage against the ten boxes of a track, as in "Physical 4/10 Overflow
    // 0"; the blocks give the bare number.
    v.push_back("Physical " + N(c.physical) + "/10 Overflow " + N(c.overflow));
    v.push_back("Stun " + N(c.stun) + "/10");
    v.push_back("Condition: " + std::string(c.condition) + " Wound level: " + N(c.woundLevel));
    // The items are looked for one at a time, so neither the titles of the lists nor the order of
    // the items is checked here.
    for (const std::string& list : c.lists) {
        for (const std::string& item : ListItems(list)) v.push_back(item);
    }
    return v;
}

}  // namespace

// Calls the function directly, without starting the program; PaperFollowsTheLocale checks which
// environment variable the program takes the name from.
TEST(Print, LocalePaper) {
    struct Case {
        const char* locale;
        Paper paper;
    };
    // Only the territory decides: the language, a codeset after the dot and a modifier after the @
    // make no difference. A name without a territory gives A4, and "en_USA" guards against a mere
    // search for "_US" at the start of the territory.
    const Case cases[] = {{"en_US.UTF-8", Paper::Letter},
                          {"fr_CA.UTF-8", Paper::Letter},
                          {"es_US", Paper::Letter},
                          {"en_CA@euro", Paper::Letter},
                          {"en_GB.UTF-8", Paper::A4},
                          {"de_DE@euro", Paper::A4},
                          {"C", Paper::A4},
                          {"POSIX", Paper::A4},
                          {"", Paper::A4},
                          {"en_USA", Paper::A4}};
    // The table mixes names with and without the optional parts, so the failing name is added to
    // the message.
    for (const Case& c : cases) EXPECT_EQ(folkrin_print::PaperOfLocale(c.locale), c.paper) << c.locale;
}

namespace {

// The cast written to the folder, one file each, in the order of the table.
std::string WriteCast(const TempFolder& dir, const std::vector<Character>& cast) {
    // Gives back the quoted paths, each with a space in front, ready to be appended to a command
    // line. The order of the cast on that line is what ties index i of a test to a page or a slot.
    std::string files;
    for (size_t i = 0; i < cast.size(); ++i) {
        char name[32];
        // The names depend only on the index, so a second call for the same folder would overwrite
        // the files of the first.
        std::snprintf(name, sizeof name, "c%03zu.npc", i);
        Write(dir.File(name), cast[i]);
        files += " " + Quote(dir.File(name));
    }
    return files;
}

}  // namespace

TEST(Print, PagesAndPaper) {
    struct Case {
        const char* layout;
        const char* paper;
        int characters;
        int pages;
        const char* size;
    };
    // The roster takes ten blocks a page: 30 characters fill 3 pages and the 31st starts a fourth.
    // Cards go nine to a page, so 9 fit on one and the tenth needs a second. A sheet takes a page
    // for each short character.
    const Case cases[] = {
        {"sheet", "a4", 1, 1, "595 x 842"},      {"sheet", "letter", 1, 1, "612 x 792"},
        {"sheet", "a4", 3, 3, "595 x 842"},      {"roster", "a4", 30, 3, "595 x 842"},
        {"roster", "a4", 31, 4, "595 x 842"},    {"roster", "letter", 20, 2, "612 x 792"},
        {"cards", "a4", 9, 1, "595 x 842"},      {"cards", "a4", 10, 2, "595 x 842"},
        {"cards", "letter", 18, 2, "612 x 792"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.layout) + " " + c.paper + " " + N(c.characters));
        TempFolder dir;
        std::vector<Character> cast;
        for (int i = 0; i < c.characters; ++i) cast.push_back(Short("Runner " + N(i)));
        const std::string files = WriteCast(dir, cast);
        const std::string pdf = dir.File("out.pdf");
        const RunResult r = Shell(
            dir, Print(std::string("--layout ") + c.layout + " --paper " + c.paper + " -o " + Quote(pdf) + files));
        // Stops the test here, since without a PDF the helpers below would throw instead of
        // showing what the program printed.
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(Pages(dir, pdf), c.pages);
        EXPECT_EQ(PageSize(dir, pdf), c.size);
        // Short characters fit their blocks whole.
        std::string all;
        // The pages are joined because a name only has to be somewhere in the PDF; its place is
        // the matter of EveryValueInItsOwnBlock.
        for (int p = 1; p <= c.pages; ++p) all += Text(dir, pdf, p);
        // "more line" belongs to the mark left where a block is cut, so its absence shows that no
        // list was shortened.
        EXPECT_EQ(all.find("more line"), std::string::npos);
        // The name must not be followed by a digit, or "Runner 1" would be found in "Runner 10"
        // and a missing character would go unnoticed.
        for (int i = 0; i < c.characters; ++i)
            EXPECT_TRUE(std::regex_search(all, std::regex("Runner " + N(i) + "(?![0-9])"))) << i;
    }
}

// Uses kCast rather than a short character because its names hold letters beyond ASCII, which the
// embedded fonts have to supply too.
TEST(Print, EveryFontIsEmbedded) {
    for (const char* layout : {"sheet", "roster", "cards"}) {
        TempFolder dir;
        const std::string pdf = dir.File("out.pdf");
        ASSERT_EQ(
            Shell(dir, Print(std::string("--layout ") + layout + " -o " + Quote(pdf) + WriteCast(dir, kCast))).status,
            0);
        // pdffonts prints a heading, a line of dashes and then a row for each font. A match has to
        // start after a line break and hold three yes or no columns, which leaves the first two
        // lines out.
        const std::string fonts = Output(dir, "pdffonts " + Quote(pdf));
        // name, type, encoding, then the emb, sub and uni columns
        const std::regex row(R"re(\n(\S+) +.* (yes|no) +(yes|no) +(yes|no) +\d+ +\d+)re");
        // Counts the rows that matched: if the pattern fitted none of them, the loop would check
        // nothing and the test would pass for no reason.
        int count = 0;
        for (auto it = std::sregex_iterator(fonts.begin(), fonts.end(), row); it != std::sregex_iterator(); ++it) {
            ++count;
            EXPECT_EQ((*it)[2], "yes") << layout << ": not embedded: " << (*it)[1];
            // Group 4 is the uni column: a font without a map to Unicode draws correctly, but its
            // text cannot be searched or copied.
            EXPECT_EQ((*it)[4], "yes") << layout << ": text not searchable: " << (*it)[1];
            // Searched for anywhere in the name, because an embedded subset carries a tag of six
            // letters and a plus sign in front of it.
            EXPECT_NE((*it)[1].str().find("DejaVu"), std::string::npos) << (*it)[1];
        }
        EXPECT_GE(count, 1) << fonts;
    }
}

// Each character's values are found inside its own block (or page), and no other character's name.
TEST(Print, EveryValueInItsOwnBlock) {
    struct Case {
        const char* layout;
        Paper paper;
    };
    // The blocks are tried on both papers because their slots are worked out from the paper size;
    // the sheet is read by whole pages and needs no area.
    for (const Case& c : {Case{"sheet", Paper::A4}, Case{"roster", Paper::A4}, Case{"roster", Paper::Letter},
                          Case{"cards", Paper::A4}, Case{"cards", Paper::Letter}}) {
        TempFolder dir;
        const std::string pdf = dir.File("out.pdf");
        const char* paper = c.paper == Paper::A4 ? "a4" : "letter";
        const RunResult r = Shell(dir,
                                  Print(std::string("--layout ") + c.layout + " --paper " + paper + " -o " +
                                        Quote(pdf) + WriteCast(dir, kCast)));
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string layout = c.layout;
        for (size_t i = 0; i < kCast.size(); ++i) {
            SCOPED_TRACE(layout + " " + paper + ", character " + N(static_cast<int>(i)));
            std::string text;
            std::vector<std::string> values;
            if (layout == "sheet") {
                // Relies on each character of kCast filling exactly one sheet page, so character i
                // is on page i + 1. A longer list in the table would shift the pages after it.
                text = Flat(Text(dir, pdf, static_cast<int>(i) + 1));
                values = SheetValues(kCast[i]);
            } else {
                // Four characters fit on the first page in both layouts, so the index is also the
                // slot. The area comes from the program's own layout functions, which means that
                // text drawn outside its slot is missed here and found in a neighbour's.
                const QRectF area = layout == "roster"
                    ? folkrin_print::RosterSlot(PaperPoints(c.paper), static_cast<int>(i))
                    : folkrin_print::CardSlot(PaperPoints(c.paper), static_cast<int>(i));
                text = Flat(Text(dir, pdf, 1, &area));
                values = BlockValues(kCast[i], layout == "roster");
            }
            // Looks for each value as a whole string with its label, so a right number under a
            // wrong label fails as well.
            for (const std::string& value : values)
                EXPECT_NE(text.find(value), std::string::npos) << "missing: " << value << "\nin: " << text;
            // Catches text that spilled over from a neighbouring block, or a block drawn in
            // another's slot, which the search for the own values alone would let pass.
            for (size_t k = 0; k < kCast.size(); ++k) {
                if (k == i) continue;
                // The name has to be converted first: an accented one in code-page bytes would not
                // be found in UTF-8 text, and the check would pass whatever the block showed.
                EXPECT_EQ(text.find(Utf8(kCast[k].street)), std::string::npos)
                    << "in the wrong block: " << kCast[k].street;
            }
        }
    }
}

namespace {

// The first word of the area with that text.
const Word* Find(const std::vector<Word>& words, const std::string& text, const QRectF& area) {
    // The pointer given back points into words, so the vector has to outlive it unchanged. A word
    // belongs to the area if its upper left corner is inside, even if it runs on beyond the edge;
    // null means there is no such word.
    for (const Word& w : words) {
        if (w.text == text && area.contains(QPointF(w.xMin, w.yMin))) return &w;
    }
    return nullptr;
}

// Tells whether a height in points falls strictly between the top and the bottom of the word's
// box.
bool SameLine(const Word& w, double y) { return y > w.yMin && y < w.yMax; }

// The filled boxes on the row of a monitor: solid squares right of the track's name and level with
// it, up to the other track's name where both share a line.
int FilledBoxesBeside(const std::vector<Square>& squares, const std::vector<Word>& words, const std::string& label,
                      const std::string& other, const QRectF& area) {
    // Words and squares are both in points from the top left of the page, one read from the PDF
    // and the other scaled back from pixels, so they can be compared directly.
    const Word* found = Find(words, label, area);
    // A missing label gives -1, which no expected count equals; 0 would pass for a character
    // without damage.
    if (!found) return -1;
    const double middle = (found->yMin + found->yMax) / 2;
    double end = area.right();
    // Where the other name stands further right on the same line, its boxes are past that name and
    // must not be counted. On the other track's own call the name lies to the left, or on another
    // line, and the limit stays at the edge of the area.
    if (const Word* next = Find(words, other, area); next && SameLine(*next, middle) && next->xMin > found->xMax)
        end = next->xMin;
    int count = 0;
    for (const Square& s : squares) {
        // The centre of the box is compared, so a box a little taller or lower than the letters
        // still counts as level with them.
        const double y = s.y + s.size / 2;
        if (SameLine(*found, y) && s.x > found->xMax && s.x < end) ++count;
    }
    return count;
}

}  // namespace

// 4 physical and 7 stun damage: 4 and 7 filled boxes on the two monitors, in every layout.
TEST(Print, ConditionMonitorFillsOneBoxPerDamage) {
    struct Case {
        SHORT physical, stun;
    };
    for (const char* layout : {"sheet", "roster", "cards"}) {
        // Besides the mixed case, an empty track and a full one are tried on both sides, as far as
        // 10 of 10 boxes.
        for (const Case& c : {Case{4, 7}, Case{0, 10}, Case{10, 1}}) {
            SCOPED_TRACE(std::string(layout) + ": " + N(c.physical) + " physical, " + N(c.stun) + " stun");
            TempFolder dir;
            // Short sets no damage, so the boxes found later can only come from the two values set
            // here.
            Character who = Short("Hurt");
            who.physical = c.physical;
            who.stun = c.stun;
            const std::string pdf = dir.File("out.pdf");
            ASSERT_EQ(
                Shell(dir,
                      Print(std::string("--layout ") + layout + " --paper a4 -o " + Quote(pdf) + WriteCast(dir, {who})))
                    .status,
                0);
            const Picture picture = Render(dir, pdf, 1, 150);
            // At 150 dots per inch a point is about 2.08 pixels, so 4 points are 8.33 and a square
            // needs at least 9 pixels a side to count.
            const std::vector<Square> squares = SolidSquares(picture, 4);
            const std::vector<Word> words = Words(dir, pdf, 1);
            const QSizeF paper = PaperPoints(Paper::A4);
            // A sheet has the page to itself, while a single character in a roster or on cards is
            // in slot 0.
            const QRectF area = std::string(layout) == "sheet" ? QRectF(QPointF(0, 0), paper)
                : std::string(layout) == "roster"              ? folkrin_print::RosterSlot(paper, 0)
                                                               : folkrin_print::CardSlot(paper, 0);
            // Counted per track, so boxes filled on the wrong monitor fail even when their sum is
            // right.
            EXPECT_EQ(FilledBoxesBeside(squares, words, "Physical", "Stun", area), c.physical);
            EXPECT_EQ(FilledBoxesBeside(squares, words, "Stun", "Physical", area), c.stun);
            // Nothing else on the page is a filled box.
            EXPECT_EQ(static_cast<int>(squares.size()), c.physical + c.stun);
        }
    }
}

// A character with 200 skill lines: a sheet of several pages with every line once and a running
// header on each page; in the roster a mark naming the list where its block is cut, and the next
// block whole.
TEST(Print, LongListsFlowOnSheetsAndAreMarkedInBlocks) {
    TempFolder dir;
    Character many = Short("Longwinded");
    many.lists[0].clear();
    for (int i = 0; i < 200; ++i) many.lists[0] += "Skill line " + N(i) + " of many\r\n";
    const std::string files = WriteCast(dir, {many, Short("Afterwards")});

    const std::string sheet = dir.File("sheet.pdf");
    ASSERT_EQ(Shell(dir, Print("--layout sheet --paper a4 -o " + Quote(sheet) + files)).status, 0);
    const int pages = Pages(dir, sheet);
    ASSERT_GE(pages, 3);  // the long sheet, then one page for the other character
    std::string all;
    // Leaves out the last page, which belongs to the second character. The numbers count the pages
    // of one character, not of the PDF: with 4 pages in all, the first says "page 1 of 3".
    for (int p = 1; p < pages; ++p) {
        const std::string text = Text(dir, sheet, p);
        EXPECT_NE(text.find("page " + N(p) + " of " + N(pages - 1)), std::string::npos) << "page " << p;
        if (p > 1) {
            // rfind from position 0 only matches at the very start, so the name has to be the
            // first text on the page. Page 1 is left out because it opens with the sheet's own
            // heading.
            EXPECT_EQ(Flat(text).rfind("Longwinded", 0), 0u) << "running header on page " << p;
        }
        all += text;
    }
    for (int i = 0; i < 200; ++i) {
        const std::regex line("Skill line " + N(i) + " of many");
        // Exactly one match over all pages: none would mean a line lost at a page break, two a
        // line repeated there.
        EXPECT_EQ(std::distance(std::sregex_iterator(all.begin(), all.end(), line), std::sregex_iterator()), 1) << i;
    }
    // The second character has to start on a page of its own and not below the end of the long
    // list.
    const std::string last = Text(dir, sheet, pages);
    EXPECT_NE(last.find("Afterwards"), std::string::npos);
    EXPECT_EQ(last.find("page "), std::string::npos) << "a one-page sheet has no page numbers";

    for (const char* layout : {"roster", "cards"}) {
        const std::string pdf = dir.File(std::string(layout) + ".pdf");
        ASSERT_EQ(Shell(dir, Print(std::string("--layout ") + layout + " --paper a4 -o " + Quote(pdf) + files)).status,
                  0);
        // Both characters share the page, so the long one must be cut to its slot instead of
        // growing into the next or onto a new page.
        ASSERT_EQ(Pages(dir, pdf), 1);
        const QSizeF paper = PaperPoints(Paper::A4);
        const bool bRoster = std::string(layout) == "roster";
        const QRectF first = bRoster ? folkrin_print::RosterSlot(paper, 0) : folkrin_print::CardSlot(paper, 0);
        const QRectF second = bRoster ? folkrin_print::RosterSlot(paper, 1) : folkrin_print::CardSlot(paper, 1);
        const std::string cut = Flat(Text(dir, pdf, 1, &first));
        // m holds iterators into cut, so cut has to stay as it is as long as m[1] is read.
        std::smatch m;
        // The mark names the list it cut and how many of its lines it left out.
        ASSERT_TRUE(std::regex_search(cut, m, std::regex("\xE2\x80\xA6 Skills (\\d+) more"))) << layout << ": " << cut;
        // The lines shown and the lines counted as hidden: the whole list, the rest of the block after it.
        int shown = 0;
        // Only lines found whole are counted. One broken off by the cut has to be among those the
        // mark reports as left out.
        for (int i = 0; i < 200; ++i) shown += cut.find("Skill line " + N(i) + " of many") != std::string::npos;
        EXPECT_GT(shown, 0);
        EXPECT_GT(std::stoi(m[1]), 0);
        // If 30 lines are shown, the mark has to say 170; a count that is one off on either side
        // fails here.
        EXPECT_EQ(shown + std::stoi(m[1]), 200) << cut;
        EXPECT_NE(cut.find("Skill line " + N(shown - 1) + " of"), std::string::npos);
        EXPECT_EQ(cut.find("Skill line 199"), std::string::npos);
        const std::string next = Flat(Text(dir, pdf, 1, &second));
        // The next block begins with its own name and holds nothing of the long list, so the cut
        // block did not run over its edge.
        EXPECT_EQ(next.rfind("Afterwards", 0), 0u) << next;
        EXPECT_EQ(next.find("more line"), std::string::npos) << next;
        EXPECT_EQ(next.find("Skill line"), std::string::npos) << next;
    }
}

// A word wider than a page and a very long street name are broken, never cut at the edge.
TEST(Print, NothingIsCutAtTheEdge) {
    TempFolder dir;
    // The three texts are single letters repeated without a space, so there is no place to wrap
    // and they must be broken inside the word. None of the capitals X, Y and Z occurs in the rest
    // of the character, so they can be counted later.
    Character wide = Short(std::string(120, 'X'));
    wide.lists[3] = std::string(400, 'Z') + "\r\n";
    wide.real = std::string(150, 'Y');
    const std::string files = WriteCast(dir, {wide});
    for (const char* layout : {"sheet", "roster", "cards"}) {
        SCOPED_TRACE(layout);
        const std::string pdf = dir.File(std::string(layout) + ".pdf");
        ASSERT_EQ(
            Shell(dir, Print(std::string("--layout ") + layout + " --paper letter -o " + Quote(pdf) + files)).status,
            0);
        const QSizeF paper = PaperPoints(Paper::Letter);
        const bool bSheet = std::string(layout) == "sheet";
        const QRectF area = bSheet            ? QRectF(QPointF(0, 0), paper)
            : std::string(layout) == "roster" ? folkrin_print::RosterSlot(paper, 0)
                                              : folkrin_print::CardSlot(paper, 0);
        // With one character on the page, the words level with the first slot are all its own, and
        // one that sticks out to the left or right was not broken in time.
        for (const Word& w : Words(dir, pdf, 1)) {
            if ((w.yMin + w.yMax) / 2 < area.top() || (w.yMin + w.yMax) / 2 > area.bottom()) continue;  // page header
            EXPECT_GE(w.xMin, area.left()) << w.text;
            EXPECT_LE(w.xMax, area.right() + 0.5) << w.text;
        }
        // Taken without Flat, since only the letters are counted and it does not matter where the
        // text was broken.
        const std::string text = Text(dir, pdf, 1);
        EXPECT_EQ(std::count(text.begin(), text.end(), 'X'), 120);
        EXPECT_EQ(std::count(text.begin(), text.end(), 'Y'), 150);
        // Only the sheet has to show a list in full. A block may cut its lists, so the letters of
        // the gear line are not counted there.
        if (bSheet) {
            EXPECT_EQ(std::count(text.begin(), text.end(), 'Z'), 400);
        }
    }
}

// Cut marks: short dark lines in the margins, level with every edge between and around the cards.
TEST(Print, CardsHaveCutMarks) {
    // One card is enough: the marks are expected around all nine places, whether or not a card is
    // printed there.
    for (Paper paper : {Paper::A4, Paper::Letter}) {
        TempFolder dir;
        const std::string pdf = dir.File("cards.pdf");
        ASSERT_EQ(Shell(dir,
                        Print(std::string("--layout cards --paper ") + (paper == Paper::A4 ? "a4" : "letter") + " -o " +
                              Quote(pdf) + WriteCast(dir, {Short("One")})))
                      .status,
                  0);
        // 144 dots per inch make a point exactly 2 pixels.
        const Picture picture = Render(dir, pdf, 1, 144);
        const QSizeF size = PaperPoints(paper);
        // Slots 0 and 8 are opposite corners of the three by three grid, so together they give its
        // outer edges.
        const QRectF first = folkrin_print::CardSlot(size, 0), last = folkrin_print::CardSlot(size, 8);
        // Looks at the pixel and its eight neighbours, because a thin line may land a pixel beside
        // the computed place. The limit of 160 is looser than that of SolidSquares, as a thin
        // smoothed line can come out grey.
        auto darkNear = [&](double x, double y) {
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int px = static_cast<int>(x * picture.perPoint) + dx,
                              py = static_cast<int>(y * picture.perPoint) + dy;
                    // At does no range check, so points off the picture are sorted out here and
                    // count as blank. That happens for the last point between the edges, at k 3,
                    // which lies half a card beyond the right edge of the grid and off the paper.
                    if (px >= 0 && py >= 0 && px < picture.width && py < picture.height && picture.At(px, py) < 160)
                        return true;
                }
            }
            return false;
        };
        // Three cards in a row have four edges. The cards are expected to touch, so one mark
        // serves both neighbours and the edges are whole multiples of the card size apart.
        for (int k = 0; k <= 3; ++k) {
            const double x = first.left() + k * folkrin_print::kCardWidth;
            const double y = first.top() + k * folkrin_print::kCardHeight;
            // The points tested lie 6 points, or 12 pixels, outside the grid, where a card itself
            // cannot make them dark.
            EXPECT_TRUE(darkNear(x, first.top() - 6)) << "above, edge " << k;
            EXPECT_TRUE(darkNear(x, last.bottom() + 6)) << "below, edge " << k;
            EXPECT_TRUE(darkNear(first.left() - 6, y)) << "left, edge " << k;
            EXPECT_TRUE(darkNear(last.right() + 6, y)) << "right, edge " << k;
            // Between the edges the margin is blank.
            EXPECT_FALSE(darkNear(x + folkrin_print::kCardWidth / 2, first.top() - 6)) << "above, between " << k;
        }
        // A card is 63 by 88 mm, about 178.58 by 249.45 points. Three across take 535.7 of A4's
        // 595 points and three down 748.3 of Letter's 792, the tighter side of each paper.
        EXPECT_NEAR(first.width(), 63 / 25.4 * 72, 0.01);
        EXPECT_NEAR(first.height(), 88 / 25.4 * 72, 0.01);
        EXPECT_GE(first.left(), 0);
        EXPECT_GE(first.top(), 0);
        EXPECT_LE(last.right(), size.width());
        EXPECT_LE(last.bottom(), size.height());
    }
}

// A folder prints every .npc file below it, in the order of their paths; other files are left out.
TEST(Print, FolderInPathOrder) {
    TempFolder dir;
    std::filesystem::create_directories(dir.File("cast/b"));
    std::filesystem::create_directories(dir.File("cast/a/deep"));
    // The files are made in the reverse of the expected order, so an order of creation would not
    // pass for an order of paths. The upper-case ending of x.NPC has to be accepted, while a name
    // that merely contains .npc is not.
    Write(dir.File("cast/c.npc"), Short("Third"));
    Write(dir.File("cast/b/x.NPC"), Short("Second"));
    Write(dir.File("cast/a/deep/z.npc"), Short("First"));
    Write(dir.File("cast/a.npc.bak"), Short("Never"));
    WriteBytes(dir.File("cast/notes.txt"), "not a character");
    const std::string pdf = dir.File("out.pdf");
    const RunResult r = Shell(dir,
                              Print("--layout roster --paper a4 -o " + Quote(pdf) + " " + Quote(dir.File("cast")) +
                                    " " + Quote(dir.File("cast/c.npc"))));
    ASSERT_EQ(r.status, 0) << r.err;
    const QSizeF paper = PaperPoints(Paper::A4);
    // The last file is named once more after its folder and is printed a second time: an input
    // given twice is not dropped.
    const char* expected[] = {"First", "Second", "Third", "Third"};
    for (int i = 0; i < 4; ++i) {
        const QRectF slot = folkrin_print::RosterSlot(paper, i);
        EXPECT_EQ(Flat(Text(dir, pdf, 1, &slot)).rfind(expected[i], 0), 0u) << i;
    }
    // The fifth slot must be empty, which shows that neither the .bak file nor the text file was
    // printed; the status of 0 shows that they are no error either.
    const QRectF fifth = folkrin_print::RosterSlot(paper, 4);
    EXPECT_EQ(Flat(Text(dir, pdf, 1, &fifth)), "");
}

// Exit statuses and messages as folkrin-npc's: a damaged file is named and the others still print.
TEST(Print, ErrorsAndExitStatuses) {
    TempFolder dir;
    Write(dir.File("good.npc"), Short("Goodfellow"));
    // The first 40 bytes of a good file: it starts as it should and breaks off, so the reader has
    // to notice the missing rest.
    WriteBytes(dir.File("damaged.npc"), ReadBytes(dir.File("good.npc")).substr(0, 40));
    const std::string good = Quote(dir.File("good.npc")), damaged = Quote(dir.File("damaged.npc"));
    const std::string pdf = dir.File("out.pdf");
    std::filesystem::create_directories(dir.File("empty"));
    // An empty message stands for a run that must report nothing; bWritten tells whether the PDF
    // exists afterwards.
    struct Case {
        std::string args;
        int status;
        std::string message;  // in the error output
        bool bWritten;
    };
    // Status 2 is for a command line that is wrong in itself, and nothing is written then. Status
    // 1 is for trouble with a file: the PDF is still made if at least one character could be read
    // and the output can be written. The last case gives the options in their form with an equals
    // sign.
    const Case cases[] = {
        {"", 2, "usage: folkrin print", false},
        {"-o " + Quote(pdf) + " " + good, 2, "--layout is missing", false},
        {"--layout poster -o " + Quote(pdf) + " " + good, 2, "\"poster\" is not sheet, roster or cards", false},
        {"--layout sheet --paper a3 -o " + Quote(pdf) + " " + good, 2, "\"a3\" is not a4 or letter", false},
        {"--layout sheet " + good, 2, "-o OUT.pdf is missing", false},
        {"--layout sheet -o " + Quote(pdf), 2, "no character file or folder", false},
        {"--layout sheet --colour -o " + Quote(pdf) + " " + good, 2, "unknown option \"--colour\"", false},
        {"--layout sheet -o", 2, "-o needs a value", false},
        {"--layout sheet -o " + Quote(pdf) + " " + damaged + " " + good, 1, "damaged.npc", true},
        {"--layout sheet -o " + Quote(pdf) + " " + Quote(dir.File("missing.npc")) + " " + good, 1,
         "missing.npc\" was not found", true},
        {"--layout sheet -o " + Quote(pdf) + " " + damaged, 1, "was not written", false},
        {"--layout roster -o " + Quote(pdf) + " " + Quote(dir.File("empty")), 1, "holds no .npc file", false},
        {"--layout sheet -o " + Quote(dir.File("no/such/folder/out.pdf")) + " " + good, 1, "out.pdf", false},
        {"--layout=roster --paper=letter --output=" + Quote(pdf) + " " + good, 0, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        // Removed before each run, or a PDF left by an earlier case would count as written by this
        // one.
        std::filesystem::remove(pdf);
        const RunResult r = Shell(dir, Print(c.args));
        EXPECT_EQ(r.status, c.status) << r.err;
        if (c.message.empty()) {
            // Only the program's own messages are ruled out, which start with its name; other
            // lines on the error output, such as a library's warning, do not fail the case.
            EXPECT_EQ(r.err.find("folkrin:"), std::string::npos) << r.err;
        } else {
            EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        }
        // Messages belong on the error output, also the usage text, so that the standard output
        // stays empty in all cases.
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(std::filesystem::exists(pdf), c.bWritten);
        if (c.bWritten) {
            // One page, since each written case has one readable character: a file that failed
            // leaves no blank page behind.
            EXPECT_EQ(Pages(dir, pdf), 1);
            EXPECT_NE(Text(dir, pdf, 1).find("Goodfellow"), std::string::npos);
        }
    }
    // Nothing but the output is left in the folder: no temporary file of a failed write.
    const std::set<std::string> left = dir.Entries();
    // The names with a leading dot are the .out and .err files in which Shell keeps the output of
    // a run.
    for (const std::string& name : left)
        EXPECT_TRUE(name[0] == '.' || name.find(".npc") != std::string::npos || name == "empty" || name == "out.pdf")
            << name;
}

// Without --paper, the paper follows the locale: Letter in the United States and Canada.
TEST(Print, PaperFollowsTheLocale) {
    TempFolder dir;
    Write(dir.File("a.npc"), Short("Local"));
    const std::string pdf = dir.File("out.pdf");
    // Unlike PrintCommand, LANG is removed too, so that a case sets the whole locale by itself and
    // nothing of the tester's own settings gets through.
    const std::string run = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u LC_ALL -u LC_PAPER -u LANG ";
    const std::string args =
        " " + Quote(kExe) + " print --layout sheet -o " + Quote(pdf) + " " + Quote(dir.File("a.npc"));
    struct Case {
        std::string env;
        const char* size;
    };
    // LC_ALL goes before LC_PAPER, and LC_PAPER before LANG: in the fourth case en_GB wins over
    // two US settings and gives A4. With none of them set the paper is A4.
    const Case cases[] = {
        {"LANG=en_US.UTF-8", "612 x 792"},
        {"LANG=de_DE.UTF-8", "595 x 842"},
        {"LANG=de_DE.UTF-8 LC_PAPER=en_CA.UTF-8", "612 x 792"},
        {"LANG=en_US.UTF-8 LC_PAPER=en_US.UTF-8 LC_ALL=en_GB.UTF-8", "595 x 842"},
        {"", "595 x 842"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Shell(dir, run + c.env + args).status, 0) << c.env;
        EXPECT_EQ(PageSize(dir, pdf), c.size) << c.env;
    }
    // An explicit --paper goes before the locale, and it is accepted even after the input files.
    ASSERT_EQ(Shell(dir, run + "LANG=en_US.UTF-8" + args + " --paper a4").status, 0);
    EXPECT_EQ(PageSize(dir, pdf), "595 x 842");
}

// An output that is one of the inputs is refused before anything is written, whatever its
// spelling: the same path, another one, a link to it, a hard link, a file of an input folder.
TEST(Print, AnOutputThatIsAnInputIsRefused) {
    TempFolder dir;
    std::filesystem::create_directories(dir.File("cast/sub"));
    Write(dir.File("cast/a.npc"), Short("Alpha"));
    Write(dir.File("cast/sub/b.npc"), Short("Bravo"));
    // Read before any run, to be compared byte by byte after each refusal.
    const std::string a = ReadBytes(dir.File("cast/a.npc"));
    const std::string b = ReadBytes(dir.File("cast/sub/b.npc"));
    // Both links lie outside the cast folder and end in .pdf, so neither their path nor their name
    // gives away that they lead to an input.
    std::filesystem::create_symlink(dir.File("cast/a.npc"), dir.File("link.pdf"));
    std::filesystem::create_hard_link(dir.File("cast/sub/b.npc"), dir.File("hard.pdf"));
    struct Case {
        std::string output;
        std::string inputs;
        std::string named;  // the input the message names
    };
    // The message names the input that was hit and not the argument that led to it: for a folder
    // that is the file inside it, unless the output is the folder itself.
    const Case cases[] = {
        {dir.File("cast/a.npc"), Quote(dir.File("cast/a.npc")), dir.File("cast/a.npc")},
        {dir.File("cast/../cast/a.npc"), Quote(dir.File("cast/a.npc")), dir.File("cast/a.npc")},
        {dir.File("link.pdf"), Quote(dir.File("cast/a.npc")), dir.File("cast/a.npc")},
        {dir.File("hard.pdf"), Quote(dir.File("cast/a.npc")) + " " + Quote(dir.File("cast")),
         dir.File("cast/sub/b.npc")},
        {dir.File("cast/sub/b.npc"), Quote(dir.File("cast")), dir.File("cast/sub/b.npc")},
        {dir.File("cast"), Quote(dir.File("cast")), dir.File("cast")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        const RunResult r = Shell(dir, Print("--layout sheet -o " + Quote(c.output) + " " + c.inputs));
        EXPECT_EQ(r.status, 2) << r.err;
        // The output is quoted as it was typed, with its detour through "..", while the input is
        // shown by its own path.
        EXPECT_NE(r.err.find("\"" + c.output + "\" is the input \"" + c.named + "\""), std::string::npos) << r.err;
        EXPECT_EQ(ReadBytes(dir.File("cast/a.npc")), a);
        EXPECT_EQ(ReadBytes(dir.File("cast/sub/b.npc")), b);
    }
    // A new file in an input folder is no input.
    const RunResult r =
        Shell(dir, Print("--layout sheet -o " + Quote(dir.File("cast/out.pdf")) + " " + Quote(dir.File("cast"))));
    EXPECT_EQ(r.status, 0) << r.err;
    // Two pages, for a.npc and sub/b.npc: the output being written into the folder is not taken
    // for a character.
    EXPECT_EQ(Pages(dir, dir.File("cast/out.pdf")), 2);
}

// The messages go to the standard error, often a terminal: a control character of a file's name
// shows as "?" there, so that no file name sends a command to the terminal.
TEST(Print, MessagesSendNoControlCharacterToATerminal) {
    TempFolder dir;
    Write(dir.File("good.npc"), Short("Goodfellow"));
    // Holds an escape, a bell and C2 9B, the UTF-8 form of the control character U+009B, which
    // terminals may take for an escape and a bracket. The literal is split because the digits of
    // "31m" would otherwise be read as part of the hex escape.
    const std::string evil = dir.File(
        "evil\x1B]0;owned\x07\xC2\x9B"
        "31m");
    // This folder has to exist, so that the message is the one about a folder without characters
    // and not the one about a missing path.
    std::filesystem::create_directories(dir.File("empty\x1B[2J"));
    // One case for each kind of message that repeats a path from the command line; all of them
    // must end in a failure, or there would be no message to look at.
    const std::string cases[] = {
        "--layout sheet -o " + Quote(dir.File("out.pdf")) + " " + Quote(evil + ".npc"),  // not found
        "--layout sheet -o " + Quote(dir.File("out.pdf")) + " " + Quote(dir.File("empty\x1B[2J")),  // holds none
        "--layout sheet -o " + Quote(evil + ".pdf") + " " + Quote(evil + ".npc"),  // not written
        "--layout sheet -o " + Quote(dir.File("good.npc")) + " " + Quote(dir.File("good.npc")),  // output is input
    };
    for (const std::string& args : cases) {
        SCOPED_TRACE(args);
        const RunResult r = Shell(dir, Print(args));
        EXPECT_NE(r.status, 0);
        EXPECT_NE(r.err.find("folkrin: "), std::string::npos) << r.err;
        for (const char c : r.err) {
            const auto by = static_cast<unsigned char>(c);
            // Bytes from 80 up are let through here because they are parts of UTF-8 characters, so
            // the two-byte control character needs the check after the loop.
            EXPECT_TRUE(by == '\n' || (by >= 0x20 && by != 0x7F)) << static_cast<int>(by);
        }
        EXPECT_EQ(r.err.find("\xC2\x9B"), std::string::npos) << r.err;
    }
    // A character gives one "?" however many bytes it has: after "owned" the bell and the two
    // bytes of U+009B make two in all. The printable rest of the sequence stays, harmless without
    // its start.
    EXPECT_NE(Shell(dir, Print(cases[0])).err.find("evil?]0;owned??31m.npc\" was not found"), std::string::npos);
    // Text beyond ASCII stays as it is.
    const RunResult r = Shell(
        dir,
        Print("--layout sheet -o " + Quote(dir.File("out.pdf")) + " " + Quote(dir.File("caf\xC3\xA9 \xC2\xA0.npc"))));
    // U+00A0 is the first character after the control range that ends at U+009F and shares its
    // first byte C2, so a filter that went by that byte alone would fail here.
    EXPECT_NE(r.err.find("caf\xC3\xA9 \xC2\xA0.npc"), std::string::npos) << r.err;
}

// A display that cannot be reached changes nothing: the PDF is made, and the program never ends by
// a signal (the shell's status would be 128 and more).
TEST(Print, NeedsNoReachableDisplay) {
    TempFolder dir;
    Write(dir.File("a.npc"), Short("Offscreen"));
    const std::string pdf = dir.File("out.pdf");
    // Built without PrintCommand, which would remove the very display variables that the cases
    // set.
    const std::string args =
        " " + Quote(kExe) + " print --layout sheet -o " + Quote(pdf) + " " + Quote(dir.File("a.npc"));
    // The first three leave the choice of the platform to Qt and offer it a display that does not
    // answer; the last three ask for a platform by name, once with no display set at all.
    const char* envs[] = {
        "env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:97",  // no server
        "env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=localhost:97",
        "env -u DISPLAY -u QT_QPA_PLATFORM XDG_RUNTIME_DIR=/tmp WAYLAND_DISPLAY=folkrin-none",
        "env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb",  // no display at all
        "env -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb DISPLAY=:97",
        "env -u DISPLAY QT_QPA_PLATFORM=wayland XDG_RUNTIME_DIR=/tmp WAYLAND_DISPLAY=folkrin-none",
    };
    for (const char* env : envs) {
        SCOPED_TRACE(env);
        // Makes sure that the PDF found below comes from this run and not from the setting before.
        std::filesystem::remove(pdf);
        const RunResult r = Shell(dir, std::string(env) + args);
        EXPECT_EQ(r.status, 0) << r.err;
        // Stops here if there is no PDF, since Text would throw on a file that pdftotext cannot
        // open.
        ASSERT_TRUE(std::filesystem::exists(pdf));
        EXPECT_NE(Text(dir, pdf, 1).find("Offscreen"), std::string::npos);
    }
}
