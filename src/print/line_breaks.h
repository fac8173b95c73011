// Breaking text into lines of a width, for anything the print layouts draw: at spaces where it can,
// inside a word too long for a line of its own. The time is linear in the text, however long its
// words, and nothing is copied but the answer.
#pragma once

#include <QFontMetricsF>
#include <QHash>
#include <QString>
#include <QStringView>
#include <cstddef>
#include <limits>
#include <vector>

namespace folkrin_print {

// A line of a text: where it starts and how many UTF-16 units it holds.
struct LineSpan {
    qsizetype start;
    qsizetype length;
};

// The widths of texts in one font, in points, and the lines of a text no wider than a width.
class LineBreaker {
public:
    // pixelsPerPoint: the device's logical pixels per point (its dpi / 72).
    LineBreaker(const QFontMetricsF& metrics, double pixelsPerPoint);

    // The width of a text. Short texts (words, labels) are kept: they come back on every block.
    double Width(QStringView text) const;

    // The text's lines no wider than width, the first no wider than firstWidth: at most maxLines of
    // them (the rest of the text is then not looked at). Always at least one line. A line broken at
    // a space leaves that space out; a pair of UTF-16 surrogates is never split.
    std::vector<LineSpan> Break(QStringView text, double width, double firstWidth,
                                size_t maxLines = std::numeric_limits<size_t>::max()) const;

    // The text's first line no wider than width, ending with "…" when the text goes on beyond it.
    // Only the start of a long text is looked at.
    QString FirstLine(QStringView text, double width) const;

private:
    // How many units of text, from its start, fit in width (at least one unit, or a surrogate pair).
    qsizetype Fitting(QStringView text, double width) const;
    double UnitWidth(QStringView unit) const;

    QFontMetricsF m_metrics;
    double m_perPoint;
    double m_space;
    mutable QHash<QString, double> m_words;
    mutable QHash<char32_t, double> m_units;
};

}  // namespace folkrin_print
