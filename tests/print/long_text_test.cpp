// Long texts in every layout: the sheet shows every character of them; the roster and the cards cut
// them with a mark that names what was left out. Read back from the PDFs with the poppler tools.
#include <gtest/gtest.h>

#include <QDate>
#include <QPageSize>
#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "model/npc.h"
#include "model/npc_file.h"
#include "pdf_tools.h"
#include "print/paper.h"
#include "print/print_layout.h"
#include "support/temp_folder.h"

using namespace pdf_tools;
using folkrin_print::Paper;

namespace {

const std::string kExe = FOLKRIN_EXE;

std::string Print(const std::string& args) { return PrintCommand(kExe, args); }

QSizeF A4() { return QSizeF(folkrin_print::PageSizeOf(Paper::A4).sizePoints()); }

// Prints the files in the layout on A4 into dir/out.pdf, which it returns; the run must succeed.
std::string PrintOk(const TempFolder& dir, const std::string& layout, const std::string& inputs) {
    const std::string pdf = dir.File("out.pdf");
    const RunResult r = Shell(dir, Print("--layout " + layout + " --paper a4 -o " + Quote(pdf) + " " + inputs));
    EXPECT_EQ(r.status, 0) << r.err;
    return pdf;
}

// The text of every page, one after another, in reading order (a column after the other).
std::string AllText(const TempFolder& dir, const std::string& pdf) {
    return Output(dir, "pdftotext " + Quote(pdf) + " -");
}

// The text of every page without its first line: the sheet's pages after the first begin with the
// street name as far as it fits a line and "page N of M".
std::string TextBelowRunningHeads(const TempFolder& dir, const std::string& pdf) {
    const std::string all = AllText(dir, pdf);  // pages end with a form feed
    std::string text;
    size_t start = 0;
    for (int page = 1; start < all.size(); ++page) {
        size_t end = all.find('\f', start);
        if (end == std::string::npos) end = all.size();
        const std::string body = all.substr(start, end - start);
        if (page == 1) {
            text += body;
        } else {
            const size_t first = body.find_first_not_of(" \n");
            const size_t eol = first == std::string::npos ? std::string::npos : body.find('\n', first);
            if (eol != std::string::npos) text += body.substr(eol);
        }
        text += '\n';
        start = end + 1;
    }
    return text;
}

size_t Count(const std::string& text, char c) { return static_cast<size_t>(std::count(text.begin(), text.end(), c)); }

void Plain(CNPC& npc, const std::string& street) {
    npc.SetStreetName(street);
    npc.SetRealName("Someone");
    npc.SetRace("Human");
}

}  // namespace

// A word of a million letters with no space, as a description or as a street name, is broken into
// lines on as many pages as it needs, every letter printed once; in the roster it is cut with its mark.
TEST(PrintLongText, MillionLetterWordIsBrokenIntoLines) {
    TempFolder dir;
    const std::string word(1000000, 'q');
    CNPC description;
    Plain(description, "Wordy");
    description.SetDescription(word);
    SaveNpcFile(CPath::FromUtf8(dir.File("description.npc")), description);
    CNPC street;
    Plain(street, word);
    SaveNpcFile(CPath::FromUtf8(dir.File("street.npc")), street);
    // Letters the labels of a sheet hold: counted once, on a sheet of the same character without the word.
    CNPC bare;
    Plain(bare, "Wordy");
    bare.SetDescription("");
    SaveNpcFile(CPath::FromUtf8(dir.File("bare.npc")), bare);
    const size_t labels = Count(AllText(dir, PrintOk(dir, "sheet", Quote(dir.File("bare.npc")))), 'q');

    {
        const std::string pdf = PrintOk(dir, "sheet", Quote(dir.File("description.npc")));
        EXPECT_GT(Pages(dir, pdf), 100);
        EXPECT_EQ(Count(AllText(dir, pdf), 'q'), word.size() + labels);
    }
    {
        const std::string pdf = PrintOk(dir, "sheet", Quote(dir.File("street.npc")));
        EXPECT_GT(Pages(dir, pdf), 100);
        EXPECT_EQ(Count(TextBelowRunningHeads(dir, pdf), 'q'), word.size() + labels);
    }
    for (const char* layout : {"roster", "cards"}) {
        SCOPED_TRACE(layout);
        const std::string pdf =
            PrintOk(dir, layout, Quote(dir.File("street.npc")) + " " + Quote(dir.File("description.npc")));
        EXPECT_EQ(Pages(dir, pdf), 1);
        const QRectF first =
            std::string(layout) == "roster" ? folkrin_print::RosterSlot(A4(), 0) : folkrin_print::CardSlot(A4(), 0);
        const std::string block = Flat(Text(dir, pdf, 1, &first));
        EXPECT_TRUE(std::regex_search(block, std::regex("\xE2\x80\xA6 \\d+ more lines"))) << block;
        const QRectF second =
            std::string(layout) == "roster" ? folkrin_print::RosterSlot(A4(), 1) : folkrin_print::CardSlot(A4(), 1);
        EXPECT_EQ(Flat(Text(dir, pdf, 1, &second)).rfind("Wordy", 0), 0u);
    }
}

// A long text of ordinary words comes out whole on the sheet, every word in its place.
TEST(PrintLongText, LongDescriptionIsPrintedWhole) {
    TempFolder dir;
    std::string text;
    std::vector<std::string> words;
    for (int i = 0; text.size() < 300000; ++i) {
        words.push_back("word" + std::to_string(i));
        text += words.back() + (i % 37 == 36 ? "\r\n" : " ");
    }
    CNPC npc;
    Plain(npc, "Talker");
    npc.SetDescription(text);
    SaveNpcFile(CPath::FromUtf8(dir.File("talker.npc")), npc);
    const std::string pdf = PrintOk(dir, "sheet", Quote(dir.File("talker.npc")));
    const std::string all = " " + Flat(TextBelowRunningHeads(dir, pdf)) + " ";
    size_t at = 0;
    int missing = 0;
    for (const std::string& word : words) {
        const size_t next = all.find(" " + word + " ", at);
        if (next == std::string::npos) {
            ++missing;
            continue;
        }
        at = next + word.size() + 1;
    }
    EXPECT_EQ(missing, 0);
}

// The sheet never cuts a name: a street name of 5,000 letters with no space and a real name of 5,000
// letters wrap like any other text, over more than a page, and everything after them follows.
TEST(PrintLongText, SheetWrapsLongNames) {
    TempFolder dir;
    CNPC npc;
    Plain(npc, std::string(5000, 'X'));
    npc.SetRealName(std::string(5000, 'Y'));
    npc.SetSkills("Pistols 6\r\n");
    SaveNpcFile(CPath::FromUtf8(dir.File("names.npc")), npc);
    const std::string pdf = PrintOk(dir, "sheet", Quote(dir.File("names.npc")));
    const std::string text = TextBelowRunningHeads(dir, pdf);
    EXPECT_EQ(Count(text, 'X'), 5000u);
    EXPECT_EQ(Count(text, 'Y'), 5000u);
    EXPECT_EQ(text.find("\xE2\x80\xA6"), std::string::npos);
    EXPECT_NE(text.find("Pistols 6"), std::string::npos);
    EXPECT_NE(text.find("Condition: OK"), std::string::npos);
    // Everything is on the paper, inside the margins.
    for (int p = 1; p <= Pages(dir, pdf); ++p) {
        for (const Word& w : Words(dir, pdf, p)) {
            EXPECT_GE(w.yMin, 30) << w.text << " on page " << p;
            EXPECT_LE(w.yMax, A4().height() - 30) << w.text << " on page " << p;
        }
    }
}

// A block that cannot hold its lists keeps each list's title and first items, in proportion to their
// lengths, the lists of a fight first; the mark names what each list left out.
TEST(PrintLongText, BlocksCutEveryListInProportion) {
    TempFolder dir;
    CNPC npc;
    Plain(npc, "Packrat");
    std::string gear, spells;
    for (int i = 1; i <= 40; ++i) gear += "Gear item " + std::to_string(i) + " of the hoard\r\n";
    for (int i = 1; i <= 12; ++i) spells += "Spell number " + std::to_string(i) + "\r\n";
    npc.SetGear(gear);
    npc.SetSpells(spells);
    npc.SetSkills("Pistols 6\r\nStealth 4\r\n");
    npc.SetCyberware("Smartlink\r\n");
    npc.SetPowers("Killing hands\r\n");
    SaveNpcFile(CPath::FromUtf8(dir.File("packrat.npc")), npc);
    for (const char* layout : {"roster", "cards"}) {
        SCOPED_TRACE(layout);
        const bool bRoster = std::string(layout) == "roster";
        const std::string pdf = PrintOk(dir, layout, Quote(dir.File("packrat.npc")));
        const QRectF slot = bRoster ? folkrin_print::RosterSlot(A4(), 0) : folkrin_print::CardSlot(A4(), 0);
        const std::string block = Flat(Text(dir, pdf, 1, &slot));
        std::smatch m;
        ASSERT_TRUE(std::regex_search(block, m, std::regex("\xE2\x80\xA6 Spells (\\d+) more, Gear (\\d+) more$")))
            << block;
        size_t gearShown = 0, spellsShown = 0;
        for (int i = 1; i <= 40; ++i)
            gearShown += block.find("Gear item " + std::to_string(i) + " of the hoard") != std::string::npos;
        for (int i = 1; i <= 12; ++i)
            spellsShown += block.find("Spell number " + std::to_string(i) + ";") != std::string::npos ||
                block.find("Spell number " + std::to_string(i) + " ") != std::string::npos;
        EXPECT_EQ(gearShown + std::stoul(m[2]), 40u) << block;
        EXPECT_EQ(spellsShown + std::stoul(m[1]), 12u) << block;
        EXPECT_GE(gearShown, 1u);
        EXPECT_GE(spellsShown, 1u);
        // The longer list keeps more of its items, and neither keeps everything.
        EXPECT_GT(gearShown, spellsShown);
        EXPECT_LT(spellsShown, 12u);
        // Every list is there under its title, in the block's order.
        const size_t cyber = block.find("Cyberware: Smartlink"), spell = block.find("Spells: Spell number 1"),
                     powers = block.find("Powers: Killing hands"), items = block.find("Gear: Gear item 1 "),
                     skills = block.find("Skills: Pistols 6");
        ASSERT_NE(cyber, std::string::npos) << block;
        ASSERT_NE(spell, std::string::npos) << block;
        ASSERT_NE(powers, std::string::npos) << block;
        ASSERT_NE(items, std::string::npos) << block;
        ASSERT_NE(skills, std::string::npos) << block;
        EXPECT_LT(cyber, spell);
        EXPECT_LT(spell, powers);
        EXPECT_LT(powers, items);
        EXPECT_LT(items, skills);
    }
}

// Under the names a block has one line of the description, cut to the line, unless it is "None".
TEST(PrintLongText, BlocksShowOneLineOfDescription) {
    TempFolder dir;
    CNPC fence;
    Plain(fence, "Fence");
    fence.SetDescription(
        "Quartermaster of the crew\r\nTrades favours for ammunition and never forgets a debt, "
        "however small, however old, however often it was paid back twice over already.");
    SaveNpcFile(CPath::FromUtf8(dir.File("a.npc")), fence);
    CNPC plain;
    Plain(plain, "Plain");  // the description of a new character is "None"
    SaveNpcFile(CPath::FromUtf8(dir.File("b.npc")), plain);
    const std::string pdf = PrintOk(dir, "roster", Quote(dir.File("a.npc")) + " " + Quote(dir.File("b.npc")));
    const QRectF first = folkrin_print::RosterSlot(A4(), 0), second = folkrin_print::RosterSlot(A4(), 1);
    const std::string a = Flat(Text(dir, pdf, 1, &first)), b = Flat(Text(dir, pdf, 1, &second));
    EXPECT_EQ(a.rfind("Fence Someone \xC2\xB7 Human Quartermaster of the crew Trades favours", 0), 0u) << a;
    EXPECT_NE(a.find("\xE2\x80\xA6 Bod"), std::string::npos) << a;
    EXPECT_EQ(a.find("twice over"), std::string::npos) << a;
    EXPECT_EQ(b.rfind("Plain Someone \xC2\xB7 Human Bod", 0), 0u) << b;
    EXPECT_EQ(b.find("None"), std::string::npos) << b;
}

// The roster's pages say what they hold (the folder's name, or how many characters), the day, and
// "page N of M", M counting only the characters that could be read.
TEST(PrintLongText, RosterPageHeading) {
    TempFolder dir;
    std::filesystem::create_directories(dir.File("Night Crew"));
    for (int i = 0; i < 20; ++i) {
        CNPC npc;
        Plain(npc, "Runner " + std::to_string(100 + i));
        SaveNpcFile(CPath::FromUtf8(dir.File("Night Crew/r" + std::to_string(100 + i) + ".npc")), npc);
    }
    WriteBytes(dir.File("Night Crew/broken.npc"), "not a character");
    const std::string today = QDate::currentDate().toString(Qt::ISODate).toStdString();
    const std::string pdf = dir.File("out.pdf");
    const RunResult r =
        Shell(dir, Print("--layout roster --paper a4 -o " + Quote(pdf) + " " + Quote(dir.File("Night Crew"))));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("broken.npc"), std::string::npos) << r.err;
    ASSERT_EQ(Pages(dir, pdf), 2);
    for (int p = 1; p <= 2; ++p) {
        const std::string head = Flat(Text(dir, pdf, p)).substr(0, 60);
        EXPECT_EQ(head.rfind("Night Crew " + today + " page " + std::to_string(p) + " of 2", 0), 0u) << head;
    }
    const QRectF last = folkrin_print::RosterSlot(A4(), 9);
    EXPECT_EQ(Flat(Text(dir, pdf, 2, &last)).rfind("Runner 119", 0), 0u);

    const std::string two =
        PrintOk(dir, "roster", Quote(dir.File("Night Crew/r100.npc")) + " " + Quote(dir.File("Night Crew/r101.npc")));
    EXPECT_EQ(Flat(Text(dir, two, 1)).rfind("2 characters " + today + " page 1 of 1", 0), 0u);
}

// Between the cards run thin grey cut lines, from the first card's edge to the last one's; the
// margins outside stay as they were.
TEST(PrintLongText, CardsHaveInnerCutLines) {
    TempFolder dir;
    std::string inputs;
    for (int i = 0; i < 9; ++i) {
        CNPC npc;
        Plain(npc, "Card " + std::to_string(i));
        SaveNpcFile(CPath::FromUtf8(dir.File("c" + std::to_string(i) + ".npc")), npc);
        inputs += " " + Quote(dir.File("c" + std::to_string(i) + ".npc"));
    }
    const std::string pdf = PrintOk(dir, "cards", inputs);
    const Picture picture = Render(dir, pdf, 1, 144);
    const QRectF first = folkrin_print::CardSlot(A4(), 0), last = folkrin_print::CardSlot(A4(), 8);
    // The darkest pixel within a point of (x, y).
    auto darkest = [&](double x, double y) {
        int value = 255;
        for (int dy = -2; dy <= 2; ++dy) {
            for (int dx = -2; dx <= 2; ++dx) {
                const int px = static_cast<int>(x * picture.perPoint) + dx,
                          py = static_cast<int>(y * picture.perPoint) + dy;
                if (px >= 0 && py >= 0 && px < picture.width && py < picture.height)
                    value = std::min<int>(value, picture.At(px, py));
            }
        }
        return value;
    };
    for (int k = 1; k <= 2; ++k) {
        const double x = first.left() + k * folkrin_print::kCardWidth;
        const double y = first.top() + k * folkrin_print::kCardHeight;
        for (double t : {0.05, 0.3, 0.5, 0.95}) {
            const int vertical = darkest(x, first.top() + t * (last.bottom() - first.top()));
            const int horizontal = darkest(first.left() + t * (last.right() - first.left()), y);
            // Grey: seen, but lighter than the text's ink.
            EXPECT_LT(vertical, 245) << "vertical cut " << k << " at " << t;
            EXPECT_GT(vertical, 80) << "vertical cut " << k << " at " << t;
            EXPECT_LT(horizontal, 245) << "horizontal cut " << k << " at " << t;
            EXPECT_GT(horizontal, 80) << "horizontal cut " << k << " at " << t;
        }
    }
    // Inside a card, away from its text, the paper is blank.
    EXPECT_EQ(darkest(first.left() + folkrin_print::kCardWidth / 2, last.bottom() - 4), 255);
}
