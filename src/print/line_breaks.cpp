#include "print/line_breaks.h"

namespace folkrin_print {

namespace {

// Words up to this length are measured whole and their widths kept; longer ones are measured a unit
// at a time, only as far as a line reaches.
constexpr qsizetype kShortWord = 64;
// The most widths kept: the words of a long text are many.
constexpr qsizetype kKeptWords = 50000;

qsizetype UnitLength(QStringView text, qsizetype i) {
    return i + 1 < text.size() && text[i].isHighSurrogate() && text[i + 1].isLowSurrogate() ? 2 : 1;
}

}  // namespace

LineBreaker::LineBreaker(const QFontMetricsF& metrics, double pixelsPerPoint)
    : m_metrics(metrics),
      m_perPoint(pixelsPerPoint),
      m_space(metrics.horizontalAdvance(QLatin1Char(' ')) / pixelsPerPoint) {}

double LineBreaker::Width(QStringView text) const {
    if (text.size() > kShortWord) return m_metrics.horizontalAdvance(text.toString()) / m_perPoint;
    const QString key = text.toString();
    if (const auto it = m_words.constFind(key); it != m_words.constEnd()) return *it;
    const double width = m_metrics.horizontalAdvance(key) / m_perPoint;
    if (m_words.size() < kKeptWords) m_words.insert(key, width);
    return width;
}

double LineBreaker::UnitWidth(QStringView unit) const {
    const char32_t code = unit.size() == 2 ? QChar::surrogateToUcs4(unit[0], unit[1]) : unit[0].unicode();
    if (const auto it = m_units.constFind(code); it != m_units.constEnd()) return *it;
    const double width = m_metrics.horizontalAdvance(unit.toString()) / m_perPoint;
    m_units.insert(code, width);
    return width;
}

qsizetype LineBreaker::Fitting(QStringView text, double width) const {
    double sum = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype n = UnitLength(text, i);
        const double w = UnitWidth(text.sliced(i, n));
        if (i > 0 && sum + w > width) break;
        sum += w;
        i += n;
    }
    // The widths of single units may add up to less than the drawn text (kerning): check the piece
    // once and give back units until it fits.
    while (i < text.size() && i > 1 && m_metrics.horizontalAdvance(text.first(i).toString()) / m_perPoint > width) {
        --i;
        if (i > 1 && text[i].isLowSurrogate() && text[i - 1].isHighSurrogate()) --i;
    }
    return i;
}

std::vector<LineSpan> LineBreaker::Break(QStringView text, double width, double firstWidth, size_t maxLines) const {
    std::vector<LineSpan> lines;
    if (maxLines == 0) maxLines = 1;
    const qsizetype n = text.size();
    qsizetype lineStart = 0, lineEnd = 0;
    double lineWidth = 0;
    bool bStarted = false;  // the line holds its first word (which may be empty: a leading space)
    auto avail = [&] { return lines.empty() ? firstWidth : width; };
    qsizetype pos = 0;
    while (true) {
        qsizetype end = text.indexOf(QLatin1Char(' '), pos);
        if (end < 0) end = n;
        const QStringView word = text.sliced(pos, end - pos);
        if (bStarted) {
            const double room = avail() - lineWidth - m_space;
            double wordWidth = -1;
            if (word.size() <= kShortWord) {
                wordWidth = Width(word);
            } else if (Fitting(word, room) == word.size()) {
                wordWidth = Width(word);
            }
            if (wordWidth >= 0 && wordWidth <= room) {
                lineEnd = end;
                lineWidth += m_space + wordWidth;
                if (end == n) break;
                pos = end + 1;
                continue;
            }
            lines.push_back({lineStart, lineEnd - lineStart});
            if (lines.size() >= maxLines) return lines;
            bStarted = false;
        }
        // The word starts a line; one wider than a whole line is broken where it reaches the edge.
        qsizetype restStart = pos;
        while (true) {
            const QStringView rest = text.sliced(restStart, end - restStart);
            const qsizetype fit =
                rest.size() <= kShortWord && Width(rest) <= avail() ? rest.size() : Fitting(rest, avail());
            if (fit >= rest.size()) {
                lineStart = restStart;
                lineEnd = end;
                lineWidth = Width(rest);
                break;
            }
            lines.push_back({restStart, fit});
            if (lines.size() >= maxLines) return lines;
            restStart += fit;
        }
        bStarted = true;
        if (end == n) break;
        pos = end + 1;
    }
    lines.push_back({lineStart, lineEnd - lineStart});
    return lines;
}

QString LineBreaker::FirstLine(QStringView text, double width) const {
    const std::vector<LineSpan> whole = Break(text, width, width, 1);
    const LineSpan& line = whole.front();
    qsizetype after = line.start + line.length;
    while (after < text.size() && text[after] == QLatin1Char(' ')) ++after;
    if (after >= text.size()) return text.sliced(line.start, line.length).toString();
    const QString mark = QStringLiteral("\u2026");
    const LineSpan cut = Break(text, std::max(0.0, width - Width(mark)), std::max(0.0, width - Width(mark)), 1).front();
    return text.sliced(cut.start, cut.length).toString() + mark;
}

}  // namespace folkrin_print
