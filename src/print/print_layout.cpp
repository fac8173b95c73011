// The printed layouts: fonts and what a page holds, the sheet (one character on as many pages as its
// lists need), the compact statblock, and the roster and cards built of statblocks. One file past the
// usual size on purpose: the layouts share the page metrics and the statblock, and are drawn alike.
#include "print/print_layout.h"

#include <QColor>
#include <QDate>
#include <QStringList>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPen>
#include <QString>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include "print/line_breaks.h"

namespace folkrin_print {
namespace {

// ---------------------------------------------------------------------------------------------------
// Fonts and what a page holds

enum FontId : unsigned char {
    fTitle,  // the sheet's street name
    fSubtitle,  // the sheet's real name and race
    fHeading,  // the sheet's section headings
    fBody,  // the sheet's text
    fBold,  // the sheet's emphasised text
    fSmall,  // page headers
    fBlockName,  // a block's street name
    fBlock,  // a block's text: 7 pt, the smallest size on any page
    fBlockBold,
    fBlockItalic,  // a block's line of description
    kFontCount
};

struct FontSpec {
    double points;
    bool bold;
    bool italic;
};
constexpr std::array<FontSpec, kFontCount> kFontSpecs{{{18, true, false},
                                                       {11, false, false},
                                                       {10.5, true, false},
                                                       {9, false, false},
                                                       {9, true, false},
                                                       {8, false, false},
                                                       {8.5, true, false},
                                                       {7, false, false},
                                                       {7, true, false},
                                                       {7, false, true}}};

// The fonts on one device, with their metrics in points.
class Fonts {
public:
    explicit Fonts(QPaintDevice* device) : m_perPoint(device->logicalDpiY() / 72.0) {
        m_metrics.reserve(kFontCount);
        m_breakers.reserve(kFontCount);
        for (int i = 0; i < kFontCount; ++i) {
            QFont font(QStringLiteral("DejaVu Sans"));
            font.setStyleHint(QFont::SansSerif);
            // Plain glyphs, no ligatures: a search of the PDF for "fi" finds it.
            font.setStyleStrategy(QFont::PreferNoShaping);
            font.setPointSizeF(kFontSpecs[i].points);
            font.setBold(kFontSpecs[i].bold);
            font.setItalic(kFontSpecs[i].italic);
            m_fonts[i] = font;
            m_metrics.emplace_back(font, device);
            m_breakers.emplace_back(m_metrics.back(), m_perPoint);
        }
    }

    const QFont& Font(FontId id) const { return m_fonts[id]; }
    double Width(FontId id, const QString& text) const { return m_breakers[id].Width(text); }
    double Ascent(FontId id) const { return m_metrics[id].ascent() / m_perPoint; }
    double LineHeight(FontId id) const { return m_metrics[id].lineSpacing() / m_perPoint; }
    const LineBreaker& Breaker(FontId id) const { return m_breakers[id]; }
    double DevicePixelsPerPoint() const { return m_perPoint; }

private:
    double m_perPoint;
    std::array<QFont, kFontCount> m_fonts;
    std::vector<QFontMetricsF> m_metrics;
    std::vector<LineBreaker> m_breakers;
};

// One drawing step: a text from its baseline start (x, y), a box outline or a filled box (x, y, w,
// h), or a line from (x, y) to (w, h).
struct Op {
    enum Kind : unsigned char { Text, Frame, Fill, Line, GrayLine } kind;
    FontId font;
    double x, y, w, h;
    double pen;
    QString text;
};
using Page = std::vector<Op>;

const QColor kInk(0x10, 0x10, 0x10);
const QColor kRuleGray(0x80, 0x80, 0x80);
const QColor kCutGray(0xB0, 0xB0, 0xB0);

void AddText(Page& page, const Fonts& fonts, FontId font, double x, double top, QString text) {
    page.push_back({Op::Text, font, x, top + fonts.Ascent(font), 0, 0, 0, std::move(text)});
}
void AddTextRight(Page& page, const Fonts& fonts, FontId font, double right, double top, const QString& text) {
    AddText(page, fonts, font, right - fonts.Width(font, text), top, text);
}
void AddBox(Page& page, double x, double y, double size, bool bFilled) {
    page.push_back({bFilled ? Op::Fill : Op::Frame, fBody, x, y, size, size, 0.8, {}});
}
void AddRule(Page& page, double x1, double y1, double x2, double y2, double pen) {
    page.push_back({Op::Line, fBody, x1, y1, x2, y2, pen, {}});
}

QString Q(const std::string& utf8) {
    QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    text.replace(QLatin1Char('\t'), QStringLiteral("    "));
    return text;
}
QString Num(int value) { return QString::number(value); }

// The text broken into lines no wider than width (the first line no wider than firstWidth), at most
// maxLines of them. Always at least one line.
std::vector<QString> Wrap(const Fonts& fonts, FontId font, const QString& text, double width, double firstWidth,
                          size_t maxLines = std::numeric_limits<size_t>::max()) {
    std::vector<QString> lines;
    for (const LineSpan& span : fonts.Breaker(font).Break(text, width, firstWidth, maxLines))
        lines.push_back(text.sliced(span.start, span.length));
    return lines;
}

// At most maxLines lines of the text; when it goes on beyond them the last ends with "…". Only the
// start of a long text is looked at.
std::vector<QString> WrapCut(const Fonts& fonts, FontId font, const QString& text, double width, size_t maxLines) {
    const LineBreaker& breaker = fonts.Breaker(font);
    const std::vector<LineSpan> spans = breaker.Break(text, width, width, maxLines);
    std::vector<QString> lines;
    for (size_t i = 0; i + 1 < spans.size(); ++i) lines.push_back(text.sliced(spans[i].start, spans[i].length));
    lines.push_back(breaker.FirstLine(QStringView(text).sliced(spans.back().start), width));
    return lines;
}

// ---------------------------------------------------------------------------------------------------
// Sheet: one character on as many pages as its lists need

constexpr double kSheetMargin = 40;
constexpr double kPageMarkRoom = 90;  // kept free at the right of the first line for "page 1 of 3"

class SheetWriter {
public:
    SheetWriter(const Fonts& fonts, QSizeF paper, std::vector<Page>& pages)
        : m_fonts(fonts), m_paper(paper), m_pages(pages), m_width(paper.width() - 2 * kSheetMargin) {}

    void Write(const SheetContent& s) {
        m_first = m_pages.size();
        m_pages.emplace_back();
        m_street = Q(s.streetName);
        m_running = m_fonts.Breaker(fBold).FirstLine(m_street, m_width - kPageMarkRoom);
        WriteHeader(s);
        WriteValues(s);
        WriteMonitors(s);
        StartFlow();
        std::vector<Section> sections;
        for (const SheetText& list : s.lists) sections.push_back(Prepare(list));
        for (const SheetText* text : {&s.description, &s.raceNotes, &s.otherRaceNotes})
            sections.push_back(Prepare(*text));
        WriteSections(sections);
        MarkPages();
    }

private:
    Page& Current() { return m_pages.back(); }
    double Left() const { return kSheetMargin; }
    double Bottom() const { return m_paper.height() - kSheetMargin; }

    // The text's lines, each under the last, going on on a new page at the foot of one.
    void Lines(FontId font, const QString& text, double x, double width, double firstWidth) {
        for (const LineSpan& span : m_fonts.Breaker(font).Break(text, width, firstWidth)) {
            if (m_y + m_fonts.LineHeight(font) > Bottom()) NewPage();
            AddText(Current(), m_fonts, font, x, m_y, text.sliced(span.start, span.length));
            m_y += m_fonts.LineHeight(font);
        }
    }

    // A new page under the street name (as much of it as fits a line; the whole name heads the
    // first page).
    void NewPage() {
        m_pages.emplace_back();
        m_y = kSheetMargin;
        AddText(Current(), m_fonts, fBold, Left(), m_y, m_running);
        m_y += m_fonts.LineHeight(fBold) + 3;
        AddRule(Current(), Left(), m_y, Left() + m_width, m_y, 0.5);
        m_y += 8;
    }

    // Starts a new page unless the height still fits on this one.
    void Room(double height) {
        if (m_y + height > Bottom()) NewPage();
    }

    void WriteHeader(const SheetContent& s) {
        m_y = kSheetMargin;
        Lines(fTitle, m_street, Left(), m_width, m_width - kPageMarkRoom);
        Lines(fSubtitle, Q(s.realName), Left(), m_width, m_width);
        QString race = QStringLiteral("Race: ") + Q(s.race);
        if (s.archetype) race += QStringLiteral("  \u00B7  Archetype");
        Lines(fSubtitle, race, Left(), m_width, m_width);
        m_y += 4;
        AddRule(Current(), Left(), m_y, Left() + m_width, m_y, 0.8);
        m_y += 10;
    }

    // The attribute table on the left; Reaction, Initiative, ratings, pools and armor on the right.
    void WriteValues(const SheetContent& s) {
        const double row = m_fonts.LineHeight(fBody) + 2.5;
        Room(13 * row + 10);
        const double top = m_y;
        const double nameX = Left();
        const double naturalRight = Left() + 150;
        const double modifiedRight = Left() + 215;
        AddText(Current(), m_fonts, fBold, nameX, m_y, QStringLiteral("Attribute"));
        AddTextRight(Current(), m_fonts, fBold, naturalRight, m_y, QStringLiteral("Natural"));
        AddTextRight(Current(), m_fonts, fBold, modifiedRight, m_y, QStringLiteral("Modified"));
        m_y += row;
        AddRule(Current(), nameX, m_y - 1.5, modifiedRight, m_y - 1.5, 0.5);
        for (const SheetStat& stat : s.stats) {
            AddText(Current(), m_fonts, fBody, nameX, m_y, Q(stat.name));
            AddTextRight(Current(), m_fonts, fBody, naturalRight, m_y, Q(stat.natural));
            AddTextRight(Current(), m_fonts, fBold, modifiedRight, m_y, Q(stat.modified));
            m_y += row;
        }
        const double left = m_y;

        m_y = top;
        const double labelX = Left() + m_width / 2 + 10;
        const double valueX = labelX + 120;
        const std::pair<QString, QString> rows[] = {
            {QStringLiteral("Reaction"), Q(s.reaction)},
            {QStringLiteral("Initiative"), Q(s.initiative)},
            {QStringLiteral("Threat rating"), Num(s.threatRating)},
            {QStringLiteral("Professional rating"), Num(s.professionalRating)},
            {Q(s.pools[poolCombat].name) + QStringLiteral(" pool"),
             Num(s.pools[poolCombat].value) + QStringLiteral(" (natural ") + Num(s.naturalCombatPool) +
                 QLatin1Char(')')},
            {Q(s.pools[poolMagic].name) + QStringLiteral(" pool"), Num(s.pools[poolMagic].value)},
            {Q(s.pools[poolHacking].name) + QStringLiteral(" pool"), Num(s.pools[poolHacking].value)},
            {Q(s.pools[poolRigging].name) + QStringLiteral(" pool"), Num(s.pools[poolRigging].value)},
            {QStringLiteral("Natural armor"), Num(s.naturalArmor)},
            {QStringLiteral("Ballistic armor"), Num(s.ballisticArmor)},
            {QStringLiteral("Impact armor"), Num(s.impactArmor)},
            {QStringLiteral("Running multiplier"), Num(s.runMultiplier)},
        };
        for (const auto& [label, value] : rows) {
            AddText(Current(), m_fonts, fBody, labelX, m_y, label);
            AddText(Current(), m_fonts, fBold, valueX, m_y, value);
            m_y += row;
        }
        m_y = std::max(m_y, left) + 10;
    }

    // The two monitors as rows of boxes, filled boxes standing for damage, and the condition.
    void WriteMonitors(const SheetContent& s) {
        Room(m_fonts.LineHeight(fHeading) + 3 + 2 * (14 + 6) + m_fonts.LineHeight(fBold) + 14);
        AddText(Current(), m_fonts, fHeading, Left(), m_y, QStringLiteral("Condition monitor"));
        m_y += m_fonts.LineHeight(fHeading) + 3;
        constexpr double box = 14;
        constexpr double gap = 3;
        const double boxesX = Left() + 60;
        for (const SheetTrack* track : {&s.physical, &s.stun}) {
            const double textTop = m_y + (box - m_fonts.LineHeight(fBody)) / 2;
            AddText(Current(), m_fonts, fBody, Left(), textTop, Q(track->name));
            const int filled = std::clamp(track->filled, 0, track->boxes);
            for (int i = 0; i < track->boxes; ++i) AddBox(Current(), boxesX + i * (box + gap), m_y, box, i < filled);
            const double besideX = boxesX + track->boxes * (box + gap) + 6;
            QString beside = Num(track->filled) + QLatin1Char('/') + Num(track->boxes);
            if (track == &s.physical) beside += QStringLiteral("    Overflow ") + Num(s.overflow);
            AddText(Current(), m_fonts, fBody, besideX, textTop, beside);
            m_y += box + 6;
        }
        AddText(
            Current(), m_fonts, fBold, Left(), m_y,
            QStringLiteral("Condition: ") + Q(s.condition) + QStringLiteral("    Wound level: ") + Num(s.woundLevel));
        m_y += m_fonts.LineHeight(fBold) + 6;
        AddRule(Current(), Left(), m_y, Left() + m_width, m_y, 0.5);
        m_y += 8;
    }

    // Lists and notes flow down the left column, then the right one, then onto a new page.
    void StartFlow() {
        Room(HeadHeight() + 3 * LineHeight());
        m_column = 0;
        m_flowTop = m_y;
    }
    double ColumnWidth() const { return (m_width - 18) / 2; }
    double ColumnX() const { return Left() + m_column * (ColumnWidth() + 18); }

    void NextColumn() {
        if (m_column == 0) {
            m_column = 1;
        } else {
            NewPage();
            m_flowTop = m_y;
            m_column = 0;
        }
        m_y = m_flowTop;
        m_limit = Bottom();
    }

    struct Section {
        QString title;
        std::vector<QString> lines;
        bool bEmpty;
    };

    Section Prepare(const SheetText& text) const {
        Section section{Q(text.title), {}, false};
        for (const std::string& line : text.Lines()) {
            for (QString& part : Wrap(m_fonts, fBody, Q(line), ColumnWidth() - kIndent, ColumnWidth() - kIndent))
                section.lines.push_back(std::move(part));
        }
        section.bEmpty = section.lines.empty();
        if (section.bEmpty) section.lines.push_back(QStringLiteral("(none)"));
        return section;
    }

    double HeadHeight() const { return m_fonts.LineHeight(fHeading) + 1; }
    double LineHeight() const { return m_fonts.LineHeight(fBody); }
    static constexpr double kIndent = 8;
    static constexpr double kAfterSection = 7;

    void WriteSections(const std::vector<Section>& sections) {
        // What fits on this page in two columns is shared out evenly between them.
        double total = 0;
        for (const Section& section : sections)
            total += HeadHeight() + static_cast<double>(section.lines.size()) * LineHeight() + kAfterSection;
        m_limit = Bottom();
        if (total <= 2 * (Bottom() - m_flowTop)) m_limit = std::min(Bottom(), m_flowTop + total / 2 + LineHeight());
        for (const Section& section : sections) WriteSection(section);
    }

    void WriteSection(const Section& section) {
        // A heading stays with the first line under it.
        if (m_y + HeadHeight() + LineHeight() > m_limit) NextColumn();
        AddText(Current(), m_fonts, fHeading, ColumnX(), m_y, section.title);
        m_y += HeadHeight();
        // A section begun above the balancing mark is finished in its column where the page allows.
        for (const QString& text : section.lines) {
            if (m_y + LineHeight() > Bottom()) {
                NextColumn();
                AddText(Current(), m_fonts, fHeading, ColumnX(), m_y, section.title + QStringLiteral(" (continued)"));
                m_y += HeadHeight();
            }
            AddText(Current(), m_fonts, section.bEmpty ? fSmall : fBody, ColumnX() + kIndent, m_y, text);
            m_y += LineHeight();
        }
        m_y += kAfterSection;
    }

    // "page 2 of 3" at the top right of each page of a sheet longer than one page.
    void MarkPages() {
        const size_t count = m_pages.size() - m_first;
        if (count < 2) return;
        for (size_t i = 0; i < count; ++i) {
            const QString mark = QStringLiteral("page %1 of %2").arg(i + 1).arg(count);
            AddTextRight(m_pages[m_first + i], m_fonts, fSmall, Left() + m_width, kSheetMargin, mark);
        }
    }

    const Fonts& m_fonts;
    QSizeF m_paper;
    std::vector<Page>& m_pages;
    double m_width;
    size_t m_first = 0;
    QString m_street;
    QString m_running;  // the head of the pages after the first
    double m_y = 0;
    int m_column = 0;
    double m_flowTop = 0;
    double m_limit = 0;
};

// ---------------------------------------------------------------------------------------------------
// Blocks: the compact statblock of the roster and the cards

// One line of a block: its height and what it draws, relative to the block's left and the line's top.
struct BlockLine {
    double height;
    Page ops;
};

// A list of a block, run in after its bold title ("Gear: first; second; third") and broken into
// lines, of which only as many are made as a block could ever show.
struct BlockList {
    QString title;
    QString items;  // the list's items, each after "; "
    std::vector<qsizetype> starts;  // where each item starts in items
    std::vector<LineSpan> lines;  // the lines of items; the first follows the title
    bool bWhole = true;  // lines hold every item
    double titleWidth = 0;

    qsizetype ItemEnd(size_t k) const { return k + 1 < starts.size() ? starts[k + 1] - 2 : items.size(); }
};

// What a block holds: the lines that are always shown (names, values, monitors), then the lists.
struct Block {
    std::vector<BlockLine> fixed;
    std::vector<BlockList> lists;
};

// The lists of a block in the order they are shown and kept when a block is short of room: what
// counts in a fight first (implants, spells, powers), then gear and skills.
constexpr std::array<int, kSheetListCount> kBlockListOrder{1, 2, 4, 5, 3, 0};

class BlockComposer {
public:
    // maxLines: the most list lines the block could show.
    BlockComposer(const Fonts& fonts, double width, size_t maxLines)
        : m_fonts(fonts), m_width(width), m_maxLines(maxLines) {}

    Block Compose(const SheetContent& s) {
        m_lines.clear();
        Cut(fBlockName, Q(s.streetName), m_maxLines);
        QString sub = Q(s.realName) + QStringLiteral("  \u00B7  ") + Q(s.race);
        if (s.archetype) sub += QStringLiteral("  \u00B7  Archetype");
        Cut(fBlock, sub, m_maxLines);
        Description(s.description);
        Attributes(s);
        const QString dot = QStringLiteral("  \u00B7  ");
        Paragraph(fBlock,
                  QStringLiteral("Initiative ") + Q(s.initiative) + dot + QStringLiteral("Reaction ") + Q(s.reaction) +
                      dot + QStringLiteral("Threat ") + Num(s.threatRating) + dot + QStringLiteral("Professional ") +
                      Num(s.professionalRating));
        Paragraph(fBlock,
                  QStringLiteral("Pools: ") + Q(s.pools[poolCombat].name) + QLatin1Char(' ') +
                      Num(s.pools[poolCombat].value) + QStringLiteral(" (natural ") + Num(s.naturalCombatPool) +
                      QLatin1Char(')') + dot + Q(s.pools[poolMagic].name) + QLatin1Char(' ') +
                      Num(s.pools[poolMagic].value) + dot + Q(s.pools[poolHacking].name) + QLatin1Char(' ') +
                      Num(s.pools[poolHacking].value) + dot + Q(s.pools[poolRigging].name) + QLatin1Char(' ') +
                      Num(s.pools[poolRigging].value));
        Paragraph(fBlock,
                  QStringLiteral("Armor: natural ") + Num(s.naturalArmor) + QStringLiteral(", ballistic ") +
                      Num(s.ballisticArmor) + QStringLiteral(", impact ") + Num(s.impactArmor) + dot +
                      QStringLiteral("Running multiplier ") + Num(s.runMultiplier));
        Monitors(s);
        Paragraph(fBlockBold,
                  QStringLiteral("Condition: ") + Q(s.condition) + dot + QStringLiteral("wound level ") +
                      Num(s.woundLevel) + dot + QStringLiteral("overflow ") + Num(s.overflow));
        Block block;
        block.fixed = std::move(m_lines);
        for (const int k : kBlockListOrder) {
            if (std::optional<BlockList> list = List(s.lists[k])) block.lists.push_back(std::move(*list));
        }
        return block;
    }

private:
    void Add(FontId font, QString text) {
        BlockLine bl{m_fonts.LineHeight(font), {}};
        AddText(bl.ops, m_fonts, font, 0, 0, std::move(text));
        m_lines.push_back(std::move(bl));
    }
    void Paragraph(FontId font, const QString& text) {
        for (QString& line : Wrap(m_fonts, font, text, m_width, m_width)) Add(font, std::move(line));
    }
    // At most maxLines lines of the text, the last ending with "…" when it goes on.
    void Cut(FontId font, const QString& text, size_t maxLines) {
        for (QString& line : WrapCut(m_fonts, font, text, m_width, maxLines)) Add(font, std::move(line));
    }

    // One line of the description under the names, unless it is the default "None" (or empty).
    void Description(const SheetText& description) {
        if (description.Empty()) return;
        // Its start is all one line can show; its lines run on, one after the other.
        constexpr size_t kEnough = 600;
        std::string start;
        bool bEnough = false;
        description.Stream(
            [&](std::string_view piece) {
                if (bEnough) return;
                start += piece.substr(0, kEnough);
                bEnough = start.size() >= kEnough;
            },
            [&] {
                if (!bEnough) start += ' ';
            });
        QString text = Q(start).simplified();
        if (text.isEmpty() || text == QStringLiteral("None")) return;
        if (bEnough) text += QStringLiteral(" \u2026");
        Add(fBlockItalic, m_fonts.Breaker(fBlockItalic).FirstLine(text, m_width));
    }

    // Short names over natural and modified values, ten columns in one row where the values fit,
    // else two rows of five.
    void Attributes(const SheetContent& s) {
        constexpr double labelWidth = 22;
        int columns = kStatCount;
        for (int tries = 0; tries < 2; ++tries) {
            const double cw = (m_width - labelWidth) / columns;
            bool bFits = true;
            for (const SheetStat& stat : s.stats) {
                const double widest =
                    std::max({m_fonts.Width(fBlockBold, Q(stat.shortName)), m_fonts.Width(fBlock, Q(stat.natural)),
                              m_fonts.Width(fBlock, Q(stat.modified))});
                if (widest > cw - 2) bFits = false;
            }
            if (bFits) break;
            columns = kStatCount / 2;
        }
        const double cw = (m_width - labelWidth) / columns;
        const double height = m_fonts.LineHeight(fBlock);
        for (int first = 0; first < kStatCount; first += columns) {
            BlockLine head{height, {}}, natural{height, {}}, modified{height, {}};
            AddText(natural.ops, m_fonts, fBlock, 0, 0, QStringLiteral("nat"));
            AddText(modified.ops, m_fonts, fBlock, 0, 0, QStringLiteral("mod"));
            for (int j = 0; j < columns; ++j) {
                const SheetStat& stat = s.stats[first + j];
                const double right = labelWidth + (j + 1) * cw;
                AddTextRight(head.ops, m_fonts, fBlockBold, right, 0, Q(stat.shortName));
                AddTextRight(natural.ops, m_fonts, fBlock, right, 0, Q(stat.natural));
                AddTextRight(modified.ops, m_fonts, fBlock, right, 0, Q(stat.modified));
            }
            m_lines.push_back(std::move(head));
            m_lines.push_back(std::move(natural));
            m_lines.push_back(std::move(modified));
        }
    }

    // A monitor: its name, a row of boxes (filled ones are damage) and the count beside.
    struct Track {
        QString label;
        int filled;
        int boxes;
        QString beside;
    };
    static constexpr double kBox = 6;
    static constexpr double kGap = 1.2;
    double m_labelWidth = 0;  // the wider of the two track names, and a gap

    double TrackWidth(const Track& t) const {
        return m_labelWidth + t.boxes * (kBox + kGap) + 3 + m_fonts.Width(fBlock, t.beside);
    }
    void DrawTrack(Page& ops, const Track& t, double x, double height) const {
        const double textTop = (height - m_fonts.LineHeight(fBlock)) / 2;
        const double boxTop = (height - kBox) / 2;
        AddText(ops, m_fonts, fBlock, x, textTop, t.label);
        const int filled = std::clamp(t.filled, 0, t.boxes);
        for (int i = 0; i < t.boxes; ++i) AddBox(ops, x + m_labelWidth + i * (kBox + kGap), boxTop, kBox, i < filled);
        AddText(ops, m_fonts, fBlock, x + m_labelWidth + t.boxes * (kBox + kGap) + 3, textTop, t.beside);
    }

    void Monitors(const SheetContent& s) {
        const Track physical{Q(s.physical.name), s.physical.filled, s.physical.boxes, Num(s.physical.filled)};
        const Track stun{Q(s.stun.name), s.stun.filled, s.stun.boxes, Num(s.stun.filled)};
        m_labelWidth = std::max(m_fonts.Width(fBlock, physical.label), m_fonts.Width(fBlock, stun.label)) + 4;
        const double height = std::max(m_fonts.LineHeight(fBlock), kBox + 2);
        const double gap = 10;
        if (TrackWidth(physical) + gap + TrackWidth(stun) <= m_width) {
            BlockLine line{height, {}};
            DrawTrack(line.ops, physical, 0, height);
            DrawTrack(line.ops, stun, TrackWidth(physical) + gap, height);
            m_lines.push_back(std::move(line));
        } else {
            for (const Track* t : {&physical, &stun}) {
                BlockLine line{height, {}};
                DrawTrack(line.ops, *t, 0, height);
                m_lines.push_back(std::move(line));
            }
        }
    }

    // The list's items run in after its title; none for a list with no item.
    std::optional<BlockList> List(const SheetText& text) const {
        BlockList list;
        for (const std::string& line : text.Lines()) {
            const QString item = Q(line).trimmed();
            if (item.isEmpty()) continue;
            if (!list.items.isEmpty()) list.items += QStringLiteral("; ");
            list.starts.push_back(list.items.size());
            list.items += item;
        }
        if (list.starts.empty()) return std::nullopt;
        list.title = Q(text.title) + QStringLiteral(": ");
        list.titleWidth = m_fonts.Width(fBlockBold, list.title);
        list.lines = m_fonts.Breaker(fBlock).Break(list.items, m_width, m_width - list.titleWidth, m_maxLines + 1);
        const LineSpan& last = list.lines.back();
        list.bWhole = last.start + last.length >= list.items.size();
        return list;
    }

    const Fonts& m_fonts;
    double m_width;
    size_t m_maxLines;
    std::vector<BlockLine> m_lines;
};

// Shares room lines between lists that need counts[i] lines each, in proportion to what each needs
// beyond its first line; every list gets its first line while room lasts, in the order given.
std::vector<size_t> ShareLines(size_t room, const std::vector<size_t>& counts) {
    std::vector<size_t> shares(counts.size(), 0);
    size_t need = 0;
    for (size_t c : counts) need += c;
    if (need <= room) return counts;
    size_t left = room;
    for (size_t i = 0; i < counts.size() && left > 0; ++i) {
        shares[i] = 1;
        --left;
    }
    if (left == 0) return shares;
    size_t beyond = 0;
    for (size_t c : counts) beyond += c - 1;
    std::vector<std::pair<double, size_t>> remainders;
    size_t given = 0;
    for (size_t i = 0; i < counts.size(); ++i) {
        const double exact =
            static_cast<double>(left) * static_cast<double>(counts[i] - 1) / static_cast<double>(beyond);
        const size_t whole = std::min(counts[i] - 1, static_cast<size_t>(exact));
        shares[i] += whole;
        given += whole;
        remainders.push_back({exact - static_cast<double>(whole), i});
    }
    std::stable_sort(remainders.begin(), remainders.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [fraction, i] : remainders) {
        if (given >= left) break;
        if (shares[i] < counts[i]) {
            ++shares[i];
            ++given;
        }
    }
    return shares;
}

// How a list is shown in its share of lines: the lines drawn (the last possibly shortened) and the
// count of items left out.
struct ShownList {
    std::vector<QString> lines;
    size_t hidden = 0;
};

ShownList ShowList(const Fonts& fonts, const BlockList& list, size_t share, double width) {
    ShownList shown;
    const size_t count = list.starts.size();
    if (share == 0) {
        shown.hidden = count;
        return shown;
    }
    if (share >= list.lines.size() && list.bWhole) {
        for (const LineSpan& span : list.lines) shown.lines.push_back(list.items.sliced(span.start, span.length));
        return shown;
    }
    const LineSpan& lastSpan = list.lines[share - 1];
    const qsizetype end = lastSpan.start + lastSpan.length;
    size_t whole = 0;  // items shown to their end
    while (whole < count && list.ItemEnd(whole) <= end) ++whole;
    for (size_t i = 0; i + 1 < share; ++i)
        shown.lines.push_back(list.items.sliced(list.lines[i].start, list.lines[i].length));
    const double lastWidth = share == 1 ? width - list.titleWidth : width;
    if (whole < count && list.starts[whole] > lastSpan.start) {
        // The last line ends inside an item begun on it: the line ends before that item.
        const qsizetype cut = std::max(lastSpan.start, list.starts[whole] - 2);
        shown.lines.push_back(list.items.sliced(lastSpan.start, cut - lastSpan.start));
        shown.hidden = count - whole;
    } else if (whole < count && list.starts[whole] < end) {
        // An item longer than the lines: as much of it as they hold, and "…".
        shown.lines.push_back(
            fonts.Breaker(fBlock).FirstLine(QStringView(list.items).sliced(lastSpan.start), lastWidth));
        shown.hidden = count - whole - 1;
    } else {
        shown.lines.push_back(list.items.sliced(lastSpan.start, lastSpan.length));
        shown.hidden = count - whole;
    }
    return shown;
}

void Place(Page& page, BlockLine& line, const QRectF& area, double y) {
    for (Op& op : line.ops) {
        op.x += area.left();
        op.y += y;
        if (op.kind == Op::Line || op.kind == Op::GrayLine) {
            op.w += area.left();
            op.h += y;
        }
        page.push_back(std::move(op));
    }
}

// Puts a block into the area. When it cannot hold everything, every list keeps its title and first
// lines, cut in proportion to their lengths, and a mark names what was left out: "… Gear 30 more,
// Spells 8 more".
void PlaceBlock(Page& page, const Fonts& fonts, Block& block, const QRectF& area) {
    const double lineHeight = fonts.LineHeight(fBlock);
    const double markHeight = fonts.LineHeight(fBlockBold);
    double fixedHeight = 0;
    for (const BlockLine& line : block.fixed) fixedHeight += line.height;
    std::vector<size_t> counts;
    bool bWhole = true;
    for (const BlockList& list : block.lists) {
        counts.push_back(list.lines.size());
        bWhole = bWhole && list.bWhole;
    }
    size_t total = 0;
    for (size_t c : counts) total += c;

    size_t fixedShown = block.fixed.size();
    std::vector<size_t> shares = counts;
    std::vector<ShownList> shown(block.lists.size());
    std::vector<QString> mark;
    if (!bWhole || fixedHeight + static_cast<double>(total) * lineHeight > area.height() + 0.01) {
        // Room for the mark is kept first; it may need more than a line.
        for (size_t markLines = 1; markLines <= 4; ++markLines) {
            const double room = area.height() - static_cast<double>(markLines) * markHeight;
            fixedShown = 0;
            double used = 0;
            while (fixedShown < block.fixed.size() && used + block.fixed[fixedShown].height <= room)
                used += block.fixed[fixedShown++].height;
            const size_t listRoom = fixedShown < block.fixed.size()
                ? 0
                : static_cast<size_t>(std::max(0.0, std::floor((room - used) / lineHeight + 0.01)));
            shares = ShareLines(listRoom, counts);
            QStringList parts;
            if (fixedShown < block.fixed.size())
                parts << QStringLiteral("%1 more lines").arg(block.fixed.size() - fixedShown);
            for (size_t i = 0; i < block.lists.size(); ++i) {
                shown[i] = ShowList(fonts, block.lists[i], shares[i], area.width());
                if (shown[i].hidden > 0) {
                    QString title = block.lists[i].title;
                    title.chop(2);
                    parts << title + QLatin1Char(' ') + QString::number(shown[i].hidden) + QStringLiteral(" more");
                }
            }
            mark = Wrap(fonts, fBlockBold, QStringLiteral("\u2026 ") + parts.join(QStringLiteral(", ")), area.width(),
                        area.width());
            if (mark.size() <= markLines) break;
        }
    } else {
        for (size_t i = 0; i < block.lists.size(); ++i)
            shown[i] = ShowList(fonts, block.lists[i], counts[i], area.width());
    }

    double y = area.top();
    for (size_t i = 0; i < fixedShown; ++i) {
        Place(page, block.fixed[i], area, y);
        y += block.fixed[i].height;
    }
    for (size_t i = 0; i < block.lists.size(); ++i) {
        const BlockList& list = block.lists[i];
        for (size_t k = 0; k < shown[i].lines.size(); ++k) {
            if (k == 0) AddText(page, fonts, fBlockBold, area.left(), y, list.title);
            AddText(page, fonts, fBlock, area.left() + (k == 0 ? list.titleWidth : 0), y, shown[i].lines[k]);
            y += lineHeight;
        }
    }
    for (const QString& line : mark) {
        AddText(page, fonts, fBlockBold, area.left(), y, line);
        y += markHeight;
    }
}

// ---------------------------------------------------------------------------------------------------
// Roster and cards

constexpr double kRosterMargin = 24;
constexpr double kRosterHeader = 14;
constexpr double kRosterGapX = 8;
constexpr double kRosterGapY = 6;
constexpr double kRosterPadX = 5;
constexpr double kRosterPadY = 4;
constexpr double kCardPad = 8;
constexpr double kCutOffset = 4;
constexpr double kCutLength = 18;

// The most list lines a block of that height could show.
size_t MostLines(const Fonts& fonts, double height) {
    return static_cast<size_t>(std::max(1.0, std::ceil(height / fonts.LineHeight(fBlock))));
}

// The roster's page heading: what it holds on the left, the day in the middle, "page N of M" on the
// right.
void AddRosterHeading(Page& page, const Fonts& fonts, QSizeF paper, const PrintHeading& heading, size_t number,
                      size_t count) {
    const double right = paper.width() - kRosterMargin;
    const double width = right - kRosterMargin;
    const QString date = heading.date.toString(Qt::ISODate);
    const QString pages = QStringLiteral("page %1 of %2").arg(number).arg(count);
    AddText(page, fonts, fSmall, paper.width() / 2 - fonts.Width(fSmall, date) / 2, kRosterMargin, date);
    AddTextRight(page, fonts, fSmall, right, kRosterMargin, pages);
    const double nameRoom = width / 2 - fonts.Width(fSmall, date) / 2 - 12;
    AddText(page, fonts, fSmall, kRosterMargin, kRosterMargin, fonts.Breaker(fSmall).FirstLine(heading.name, nameRoom));
}

// Thin grey lines along the cuts between the cards, and short dark ones in the margins along every
// cut between and around them.
void AddCutLines(Page& page, QSizeF paper) {
    const QRectF first = CardSlot(paper, 0);
    const QRectF last = CardSlot(paper, kCardColumns * kCardRows - 1);
    const double top = first.top(), bottom = last.bottom(), left = first.left(), right = last.right();
    for (int c = 1; c < kCardColumns; ++c) {
        const double x = left + c * kCardWidth;
        page.push_back({Op::GrayLine, fBody, x, top, x, bottom, 0.3, {}});
    }
    for (int r = 1; r < kCardRows; ++r) {
        const double y = top + r * kCardHeight;
        page.push_back({Op::GrayLine, fBody, left, y, right, y, 0.3, {}});
    }
    const double vertical = std::min(kCutLength, top - kCutOffset - 2);
    const double horizontal = std::min(kCutLength, left - kCutOffset - 2);
    for (int c = 0; c <= kCardColumns; ++c) {
        const double x = left + c * kCardWidth;
        if (vertical <= 0) break;
        AddRule(page, x, top - kCutOffset, x, top - kCutOffset - vertical, 0.4);
        AddRule(page, x, bottom + kCutOffset, x, bottom + kCutOffset + vertical, 0.4);
    }
    for (int r = 0; r <= kCardRows; ++r) {
        const double y = top + r * kCardHeight;
        if (horizontal <= 0) break;
        AddRule(page, left - kCutOffset, y, left - kCutOffset - horizontal, y, 0.4);
        AddRule(page, right + kCutOffset, y, right + kCutOffset + horizontal, y, 0.4);
    }
}

void Paint(QPainter& painter, const Fonts& fonts, const Page& page) {
    const double s = fonts.DevicePixelsPerPoint();
    int current = -1;
    for (const Op& op : page) {
        switch (op.kind) {
            case Op::Text:
                if (op.font != current) {
                    painter.setFont(fonts.Font(op.font));
                    current = op.font;
                }
                painter.drawText(QPointF(op.x * s, op.y * s), op.text);
                break;
            case Op::Frame:
                painter.setPen(QPen(op.pen < 0.6 ? kRuleGray : kInk, op.pen * s));
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(QRectF(op.x * s, op.y * s, op.w * s, op.h * s));
                break;
            case Op::Fill: painter.fillRect(QRectF(op.x * s, op.y * s, op.w * s, op.h * s), kInk); break;
            case Op::Line:
            case Op::GrayLine:
                painter.setPen(QPen(op.kind == Op::GrayLine ? kCutGray : kInk, op.pen * s));
                painter.drawLine(QPointF(op.x * s, op.y * s), QPointF(op.w * s, op.h * s));
                break;
        }
        if (op.kind != Op::Text) painter.setPen(QPen(kInk));
    }
}

// Paints each page as soon as it is finished, so that only the page at hand is held.
class PageOut {
public:
    PageOut(QPagedPaintDevice& device, QPainter& painter, const Fonts& fonts)
        : m_device(device), m_painter(painter), m_fonts(fonts) {}

    void Emit(const Page& page) {
        if (m_bFailed) return;
        if (m_count > 0 && !m_device.newPage()) {
            m_bFailed = true;
            return;
        }
        Paint(m_painter, m_fonts, page);
        ++m_count;
    }
    bool Failed() const { return m_bFailed; }
    int Count() const { return m_count; }

private:
    QPagedPaintDevice& m_device;
    QPainter& m_painter;
    const Fonts& m_fonts;
    int m_count = 0;
    bool m_bFailed = false;
};

// Blocks in the slots of pages, one character at a time.
// slotBox(i) is the place of the i-th block of a page, pad the room kept inside it; a framed block
// has its box drawn around it.
template <typename Slot, typename StartPage>
void ComposeBlocks(PageOut& out, const Fonts& fonts, size_t count, const CharacterSource& character, int perPage,
                   Slot slotBox, double padX, double padY, bool bFramed, StartPage startPage) {
    auto slotArea = [&](int slot) { return slotBox(slot).adjusted(padX, padY, -padX, -padY); };
    const size_t most = MostLines(fonts, slotArea(0).height());
    Page page;
    int slot = 0;
    for (size_t i = 0; i < count && !out.Failed(); ++i) {
        const SheetContent* s = character(i);
        if (s == nullptr) continue;
        if (slot == 0) {
            page.clear();
            startPage(page);
        }
        if (bFramed) {
            const QRectF box = slotBox(slot);
            page.push_back({Op::Frame, fBody, box.x(), box.y(), box.width(), box.height(), 0.5, {}});
        }
        const QRectF area = slotArea(slot);
        Block block = BlockComposer(fonts, area.width(), most).Compose(*s);
        PlaceBlock(page, fonts, block, area);
        if (++slot == perPage) {
            out.Emit(page);
            slot = 0;
        }
    }
    if (slot > 0) out.Emit(page);
}

}  // namespace

QRectF RosterSlot(QSizeF paper, int index) {
    const double width = (paper.width() - 2 * kRosterMargin - (kRosterColumns - 1) * kRosterGapX) / kRosterColumns;
    const double top = kRosterMargin + kRosterHeader;
    const double height = (paper.height() - kRosterMargin - top - (kRosterRows - 1) * kRosterGapY) / kRosterRows;
    const int row = index / kRosterColumns;
    const int column = index % kRosterColumns;
    return {kRosterMargin + column * (width + kRosterGapX), top + row * (height + kRosterGapY), width, height};
}

QRectF CardSlot(QSizeF paper, int index) {
    const double left = (paper.width() - kCardColumns * kCardWidth) / 2;
    const double top = (paper.height() - kCardRows * kCardHeight) / 2;
    const int row = index / kCardColumns;
    const int column = index % kCardColumns;
    return {left + column * kCardWidth, top + row * kCardHeight, kCardWidth, kCardHeight};
}

QString CountHeading(size_t count) {
    return count == 1 ? QStringLiteral("1 character") : QStringLiteral("%1 characters").arg(count);
}

int Render(QPagedPaintDevice& device, Layout layout, size_t count, const CharacterSource& character,
           const PrintHeading& heading) {
    QPainter painter;
    if (!painter.begin(&device)) return -1;
    const Fonts fonts(&device);
    const QPageLayout pageLayout = device.pageLayout();
    const QSizeF paper = pageLayout.fullRectPoints().size();
    // Drawing is in paper coordinates, whatever margins the device keeps.
    const int dpi = device.logicalDpiY();
    painter.translate(-QPointF(pageLayout.paintRectPixels(dpi).topLeft()));
    PageOut out(device, painter, fonts);
    switch (layout) {
        case Layout::Sheet:
            for (size_t i = 0; i < count && !out.Failed(); ++i) {
                const SheetContent* s = character(i);
                if (s == nullptr) continue;
                std::vector<Page> pages;
                SheetWriter(fonts, paper, pages).Write(*s);
                for (const Page& page : pages) out.Emit(page);
            }
            break;
        case Layout::Roster: {
            constexpr int perPage = kRosterColumns * kRosterRows;
            const size_t pages = std::max<size_t>(1, (count + perPage - 1) / perPage);
            size_t number = 0;
            ComposeBlocks(
                out, fonts, count, character, perPage, [&](int slot) { return RosterSlot(paper, slot); }, kRosterPadX,
                kRosterPadY, true, [&](Page& page) { AddRosterHeading(page, fonts, paper, heading, ++number, pages); });
            break;
        }
        case Layout::Cards:
            ComposeBlocks(
                out, fonts, count, character, kCardColumns * kCardRows, [&](int slot) { return CardSlot(paper, slot); },
                kCardPad, kCardPad, false, [&](Page& page) { AddCutLines(page, paper); });
            break;
    }
    painter.end();
    return out.Failed() ? -1 : out.Count();
}

int Render(QPagedPaintDevice& device, Layout layout, const std::vector<SheetContent>& characters) {
    return Render(
        device, layout, characters.size(), [&](size_t i) { return &characters[i]; },
        PrintHeading{CountHeading(characters.size()), QDate::currentDate()});
}

}  // namespace folkrin_print
