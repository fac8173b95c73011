#include "print/print_layout.h"

#include <QColor>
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
#include <string>
#include <utility>

namespace folkrin_print {
namespace {

// ---------------------------------------------------------------------------------------------------
// Fonts and what a page holds

enum FontId : unsigned char {
    fTitle,      // the sheet's street name
    fSubtitle,   // the sheet's real name and race
    fHeading,    // the sheet's section headings
    fBody,       // the sheet's text
    fBold,       // the sheet's emphasised text
    fSmall,      // page headers
    fBlockName,  // a block's street name
    fBlock,      // a block's text: 7 pt, the smallest size on any page
    fBlockBold,
    kFontCount
};

struct FontSpec {
    double points;
    bool bold;
};
constexpr std::array<FontSpec, kFontCount> kFontSpecs{{
    {18, true}, {11, false}, {10.5, true}, {9, false}, {9, true}, {8, false}, {8.5, true}, {7, false}, {7, true}}};

// The fonts on one device, with their metrics in points.
class Fonts {
public:
    explicit Fonts(QPaintDevice* device) : m_perPoint(device->logicalDpiY() / 72.0) {
        m_metrics.reserve(kFontCount);
        for (int i = 0; i < kFontCount; ++i) {
            QFont font(QStringLiteral("DejaVu Sans"));
            font.setStyleHint(QFont::SansSerif);
            // Plain glyphs, no ligatures: a search of the PDF for "fi" finds it.
            font.setStyleStrategy(QFont::PreferNoShaping);
            font.setPointSizeF(kFontSpecs[i].points);
            font.setBold(kFontSpecs[i].bold);
            m_fonts[i] = font;
            m_metrics.emplace_back(font, device);
        }
    }

    const QFont& Font(FontId id) const { return m_fonts[id]; }
    // Widths are kept: the same words and labels come back on every block.
    double Width(FontId id, const QString& text) const {
        QHash<QString, double>& known = m_widths[id];
        if (const auto it = known.constFind(text); it != known.constEnd()) return *it;
        const double width = m_metrics[id].horizontalAdvance(text) / m_perPoint;
        if (known.size() < 50000) known.insert(text, width);
        return width;
    }
    double Ascent(FontId id) const { return m_metrics[id].ascent() / m_perPoint; }
    double LineHeight(FontId id) const { return m_metrics[id].lineSpacing() / m_perPoint; }
    QString Elided(FontId id, const QString& text, double width) const {
        return m_metrics[id].elidedText(text, Qt::ElideRight, width * m_perPoint);
    }
    double DevicePixelsPerPoint() const { return m_perPoint; }

private:
    double m_perPoint;
    std::array<QFont, kFontCount> m_fonts;
    std::vector<QFontMetricsF> m_metrics;
    mutable std::array<QHash<QString, double>, kFontCount> m_widths;
};

// One drawing step: a text from its baseline start (x, y), a box outline or a filled box (x, y, w,
// h), or a line from (x, y) to (w, h).
struct Op {
    enum Kind : unsigned char { Text, Frame, Fill, Line } kind;
    FontId font;
    double x, y, w, h;
    double pen;
    QString text;
};
using Page = std::vector<Op>;

const QColor kInk(0x10, 0x10, 0x10);
const QColor kRuleGray(0x80, 0x80, 0x80);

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

// The text broken into lines no wider than width (the first line no wider than firstWidth): at
// spaces where it can, inside a word too long for a line of its own. Always at least one line.
std::vector<QString> Wrap(const Fonts& fonts, FontId font, const QString& text, double width, double firstWidth) {
    std::vector<QString> lines;
    QString line;
    double lineWidth = 0;
    bool bStarted = false;  // the line holds its first word (which may be empty: a leading space)
    const double space = fonts.Width(font, QStringLiteral(" "));
    auto avail = [&] { return lines.empty() ? firstWidth : width; };
    for (const QString& word : text.split(QLatin1Char(' '))) {
        const double wordWidth = fonts.Width(font, word);
        if (bStarted) {
            if (lineWidth + space + wordWidth <= avail()) {
                line += QLatin1Char(' ');
                line += word;
                lineWidth += space + wordWidth;
                continue;
            }
            lines.push_back(line);
            bStarted = false;
        }
        // The word starts a line; one wider than a whole line is broken where it reaches the edge.
        QString rest = word;
        double restWidth = wordWidth;
        while (restWidth > avail() && rest.size() > 1) {
            qsizetype n = 1;
            while (n < rest.size() && fonts.Width(font, rest.left(n + 1)) <= avail()) ++n;
            if (n < rest.size() && rest.at(n).isLowSurrogate()) ++n;
            lines.push_back(rest.left(n));
            rest = rest.mid(n);
            restWidth = fonts.Width(font, rest);
        }
        line = rest;
        lineWidth = restWidth;
        bStarted = true;
    }
    lines.push_back(line);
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
        WriteHeader(s);
        WriteValues(s);
        WriteMonitors(s);
        StartFlow();
        std::vector<Section> sections;
        for (const SheetText& list : s.lists) sections.push_back(Prepare(list));
        for (const SheetText* text : {&s.description, &s.raceNotes, &s.otherRaceNotes}) sections.push_back(Prepare(*text));
        WriteSections(sections);
        MarkPages();
    }

private:
    Page& Current() { return m_pages.back(); }
    double Left() const { return kSheetMargin; }
    double Bottom() const { return m_paper.height() - kSheetMargin; }

    void Lines(FontId font, const QString& text, double x, double width, double firstWidth) {
        for (const QString& line : Wrap(m_fonts, font, text, width, firstWidth)) {
            AddText(Current(), m_fonts, font, x, m_y, line);
            m_y += m_fonts.LineHeight(font);
        }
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
        const double top = m_y;
        const double row = m_fonts.LineHeight(fBody) + 2.5;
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
             Num(s.pools[poolCombat].value) + QStringLiteral(" (natural ") + Num(s.naturalCombatPool) + QLatin1Char(')')},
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
        AddText(Current(), m_fonts, fBold, Left(), m_y,
                QStringLiteral("Condition: ") + Q(s.condition) + QStringLiteral("    Wound level: ") + Num(s.woundLevel));
        m_y += m_fonts.LineHeight(fBold) + 6;
        AddRule(Current(), Left(), m_y, Left() + m_width, m_y, 0.5);
        m_y += 8;
    }

    // Lists and notes flow down the left column, then the right one, then onto a new page.
    void StartFlow() {
        m_column = 0;
        m_flowTop = m_y;
    }
    double ColumnWidth() const { return (m_width - 18) / 2; }
    double ColumnX() const { return Left() + m_column * (ColumnWidth() + 18); }

    void NextColumn() {
        if (m_column == 0) {
            m_column = 1;
        } else {
            m_pages.emplace_back();
            m_y = kSheetMargin;
            AddText(Current(), m_fonts, fBold, Left(), m_y, m_fonts.Elided(fBold, m_street, m_width - kPageMarkRoom));
            m_y += m_fonts.LineHeight(fBold) + 3;
            AddRule(Current(), Left(), m_y, Left() + m_width, m_y, 0.5);
            m_y += 8;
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

class BlockComposer {
public:
    BlockComposer(const Fonts& fonts, double width) : m_fonts(fonts), m_width(width) {}

    std::vector<BlockLine> Compose(const SheetContent& s) {
        m_lines.clear();
        Paragraph(fBlockName, Q(s.streetName));
        QString sub = Q(s.realName) + QStringLiteral("  \u00B7  ") + Q(s.race);
        if (s.archetype) sub += QStringLiteral("  \u00B7  Archetype");
        Paragraph(fBlock, sub);
        Attributes(s);
        const QString dot = QStringLiteral("  \u00B7  ");
        Paragraph(fBlock, QStringLiteral("Initiative ") + Q(s.initiative) + dot + QStringLiteral("Reaction ") +
                              Q(s.reaction) + dot + QStringLiteral("Threat ") + Num(s.threatRating) + dot +
                              QStringLiteral("Professional ") + Num(s.professionalRating));
        Paragraph(fBlock, QStringLiteral("Pools: ") + Q(s.pools[poolCombat].name) + QLatin1Char(' ') +
                              Num(s.pools[poolCombat].value) + QStringLiteral(" (natural ") +
                              Num(s.naturalCombatPool) + QLatin1Char(')') + dot + Q(s.pools[poolMagic].name) +
                              QLatin1Char(' ') + Num(s.pools[poolMagic].value) + dot + Q(s.pools[poolHacking].name) +
                              QLatin1Char(' ') + Num(s.pools[poolHacking].value) + dot +
                              Q(s.pools[poolRigging].name) + QLatin1Char(' ') + Num(s.pools[poolRigging].value));
        Paragraph(fBlock, QStringLiteral("Armor: natural ") + Num(s.naturalArmor) + QStringLiteral(", ballistic ") +
                              Num(s.ballisticArmor) + QStringLiteral(", impact ") + Num(s.impactArmor) + dot +
                              QStringLiteral("Running multiplier ") + Num(s.runMultiplier));
        Monitors(s);
        Paragraph(fBlockBold, QStringLiteral("Condition: ") + Q(s.condition) + dot + QStringLiteral("wound level ") +
                                  Num(s.woundLevel) + dot + QStringLiteral("overflow ") + Num(s.overflow));
        for (const SheetText& list : s.lists) List(list);
        return std::move(m_lines);
    }

private:
    void Paragraph(FontId font, const QString& text) {
        for (QString& line : Wrap(m_fonts, font, text, m_width, m_width)) {
            BlockLine bl{m_fonts.LineHeight(font), {}};
            AddText(bl.ops, m_fonts, font, 0, 0, std::move(line));
            m_lines.push_back(std::move(bl));
        }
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
                const double widest = std::max({m_fonts.Width(fBlockBold, Q(stat.shortName)),
                                                m_fonts.Width(fBlock, Q(stat.natural)),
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

    // A list run in after its bold title: "Skills: first; second; third".
    void List(const SheetText& list) {
        QString items;
        for (const std::string& line : list.Lines()) {
            const QString item = Q(line).trimmed();
            if (item.isEmpty()) continue;
            if (!items.isEmpty()) items += QStringLiteral("; ");
            items += item;
        }
        if (items.isEmpty()) return;
        const QString title = Q(list.title) + QStringLiteral(": ");
        const double titleWidth = m_fonts.Width(fBlockBold, title);
        const std::vector<QString> wrapped = Wrap(m_fonts, fBlock, items, m_width, m_width - titleWidth);
        for (size_t i = 0; i < wrapped.size(); ++i) {
            BlockLine bl{m_fonts.LineHeight(fBlock), {}};
            if (i == 0) AddText(bl.ops, m_fonts, fBlockBold, 0, 0, title);
            AddText(bl.ops, m_fonts, fBlock, i == 0 ? titleWidth : 0, 0, wrapped[i]);
            m_lines.push_back(std::move(bl));
        }
    }

    const Fonts& m_fonts;
    double m_width;
    std::vector<BlockLine> m_lines;
};

// Puts a block's lines into the area; the lines that do not fit give way to a "… N more lines" mark.
void PlaceBlock(Page& page, const Fonts& fonts, std::vector<BlockLine>& lines, const QRectF& area) {
    double total = 0;
    for (const BlockLine& line : lines) total += line.height;
    size_t shown = lines.size();
    if (total > area.height()) {
        const double mark = fonts.LineHeight(fBlockBold);
        double used = 0;
        shown = 0;
        while (shown < lines.size() && used + lines[shown].height + mark <= area.height()) used += lines[shown++].height;
    }
    double y = area.top();
    for (size_t i = 0; i < shown; ++i) {
        for (Op& op : lines[i].ops) {
            op.x += area.left();
            op.y += y;
            if (op.kind == Op::Line) {
                op.w += area.left();
                op.h += y;
            }
            page.push_back(std::move(op));
        }
        y += lines[i].height;
    }
    if (shown < lines.size()) {
        const size_t hidden = lines.size() - shown;
        AddText(page, fonts, fBlockBold, area.left(), y,
                QStringLiteral("\u2026 %1 more %2").arg(hidden).arg(hidden == 1 ? "line" : "lines"));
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

void ComposeRoster(const Fonts& fonts, QSizeF paper, const std::vector<SheetContent>& characters,
                   std::vector<Page>& pages) {
    constexpr int perPage = kRosterColumns * kRosterRows;
    const size_t count = (characters.size() + perPage - 1) / perPage;
    const double right = paper.width() - kRosterMargin;
    for (size_t i = 0; i < characters.size(); ++i) {
        const int slot = static_cast<int>(i % perPage);
        if (slot == 0) {
            pages.emplace_back();
            AddText(pages.back(), fonts, fSmall, kRosterMargin, kRosterMargin, QStringLiteral("Roster"));
            AddTextRight(pages.back(), fonts, fSmall, right, kRosterMargin,
                         QStringLiteral("page %1 of %2").arg(pages.size()).arg(count));
        }
        const QRectF box = RosterSlot(paper, slot);
        pages.back().push_back({Op::Frame, fBody, box.x(), box.y(), box.width(), box.height(), 0.5, {}});
        const QRectF area = box.adjusted(kRosterPadX, kRosterPadY, -kRosterPadX, -kRosterPadY);
        std::vector<BlockLine> lines = BlockComposer(fonts, area.width()).Compose(characters[i]);
        PlaceBlock(pages.back(), fonts, lines, area);
    }
}

// Short lines in the margins along every cut between and around the cards.
void AddCutMarks(Page& page, QSizeF paper) {
    const QRectF first = CardSlot(paper, 0);
    const QRectF last = CardSlot(paper, kCardColumns * kCardRows - 1);
    const double top = first.top(), bottom = last.bottom(), left = first.left(), right = last.right();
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

void ComposeCards(const Fonts& fonts, QSizeF paper, const std::vector<SheetContent>& characters,
                  std::vector<Page>& pages) {
    constexpr int perPage = kCardColumns * kCardRows;
    for (size_t i = 0; i < characters.size(); ++i) {
        const int slot = static_cast<int>(i % perPage);
        if (slot == 0) {
            pages.emplace_back();
            AddCutMarks(pages.back(), paper);
        }
        const QRectF area = CardSlot(paper, slot).adjusted(kCardPad, kCardPad, -kCardPad, -kCardPad);
        std::vector<BlockLine> lines = BlockComposer(fonts, area.width()).Compose(characters[i]);
        PlaceBlock(pages.back(), fonts, lines, area);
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
            case Op::Fill:
                painter.fillRect(QRectF(op.x * s, op.y * s, op.w * s, op.h * s), kInk);
                break;
            case Op::Line:
                painter.setPen(QPen(kInk, op.pen * s));
                painter.drawLine(QPointF(op.x * s, op.y * s), QPointF(op.w * s, op.h * s));
                break;
        }
        if (op.kind != Op::Text) painter.setPen(QPen(kInk));
    }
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

int Render(QPagedPaintDevice& device, Layout layout, const std::vector<SheetContent>& characters) {
    QPainter painter;
    if (!painter.begin(&device)) return -1;
    const Fonts fonts(&device);
    const QPageLayout pageLayout = device.pageLayout();
    const QSizeF paper = pageLayout.fullRectPoints().size();
    // Drawing is in paper coordinates, whatever margins the device keeps.
    const int dpi = device.logicalDpiY();
    painter.translate(-QPointF(pageLayout.paintRectPixels(dpi).topLeft()));
    std::vector<Page> pages;
    switch (layout) {
        case Layout::Sheet:
            for (const SheetContent& s : characters) SheetWriter(fonts, paper, pages).Write(s);
            break;
        case Layout::Roster: ComposeRoster(fonts, paper, characters, pages); break;
        case Layout::Cards: ComposeCards(fonts, paper, characters, pages); break;
    }
    for (size_t i = 0; i < pages.size(); ++i) {
        if (i > 0 && !device.newPage()) return -1;
        Paint(painter, fonts, pages[i]);
    }
    painter.end();
    return static_cast<int>(pages.size());
}

}  // namespace folkrin_print
