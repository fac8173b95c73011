// Running `folkrin print` and reading its PDFs back with the poppler tools: page count and size,
// fonts, the text of a page or of an area of it, word boxes, and a page as a grey-scale picture.
#pragma once

#include <sys/wait.h>

#include <QRectF>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace pdf_tools {

inline std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

struct RunResult {
    int status;
    std::string out;
    std::string err;
};

// The command line of `folkrin print` with the arguments, as a script runs it on a machine with no
// display at all.
inline std::string PrintCommand(const std::string& exe, const std::string& args) {
    return "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u LC_ALL -u LC_PAPER LANG=C.UTF-8 " + Quote(exe) +
        " print " + args;
}

// Runs a shell command line in the folder, its output and errors kept.
inline RunResult Shell(const TempFolder& dir, const std::string& cmd) {
    const std::string out = dir.File(".out"), err = dir.File(".err");
    const int rc = std::system((cmd + " >" + Quote(out) + " 2>" + Quote(err)).c_str());
    return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, ReadBytes(out), ReadBytes(err)};
}

// The output of a command that must succeed.
inline std::string Output(const TempFolder& dir, const std::string& cmd) {
    const RunResult r = Shell(dir, cmd);
    if (r.status != 0) throw std::runtime_error(cmd + " failed: " + r.err);
    return r.out;
}

inline std::string Info(const TempFolder& dir, const std::string& pdf, const std::string& key) {
    const std::string info = Output(dir, "pdfinfo " + Quote(pdf));
    std::smatch m;
    if (!std::regex_search(info, m, std::regex(key + ": *([^\n]*)"))) return {};
    return m[1];
}

inline int Pages(const TempFolder& dir, const std::string& pdf) { return std::stoi(Info(dir, pdf, "Pages")); }

// "595 x 842" for A4, "612 x 792" for Letter.
inline std::string PageSize(const TempFolder& dir, const std::string& pdf) {
    const std::string size = Info(dir, pdf, "Page size");
    return size.substr(0, size.find(" pts"));
}

// The text of a page (from 1), or of an area of it in points, as pdftotext -layout gives it.
inline std::string Text(const TempFolder& dir, const std::string& pdf, int page, const QRectF* area = nullptr) {
    std::string cmd = "pdftotext -layout -f " + std::to_string(page) + " -l " + std::to_string(page);
    if (area) {
        cmd += " -x " + std::to_string(static_cast<int>(std::ceil(area->x()))) + " -y " +
            std::to_string(static_cast<int>(std::ceil(area->y()))) + " -W " +
            std::to_string(static_cast<int>(std::floor(area->width()))) + " -H " +
            std::to_string(static_cast<int>(std::floor(area->height())));
    }
    return Output(dir, cmd + " " + Quote(pdf) + " -");
}

// Every run of white space (line breaks too) as one space.
inline std::string Flat(const std::string& text) {
    std::string out;
    bool bSpace = false;
    for (char c : text) {
        if (c == ' ' || c == '\n' || c == '\t' || c == '\f' || c == '\r') {
            bSpace = true;
            continue;
        }
        if (bSpace && !out.empty()) out += ' ';
        bSpace = false;
        out += c;
    }
    return out;
}

struct Word {
    std::string text;
    double xMin, yMin, xMax, yMax;  // points
};

// The words of a page with their boxes (pdftotext -bbox).
inline std::vector<Word> Words(const TempFolder& dir, const std::string& pdf, int page) {
    const std::string html = Output(
        dir, "pdftotext -bbox -f " + std::to_string(page) + " -l " + std::to_string(page) + " " + Quote(pdf) + " -");
    std::vector<Word> words;
    const std::regex re(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), re); it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        words.push_back({m[5], std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4])});
    }
    return words;
}

// A page as grey levels, 0 black to 255 white.
struct Picture {
    int width = 0;
    int height = 0;
    double perPoint = 1;  // pixels per point
    std::vector<unsigned char> gray;
    unsigned char At(int x, int y) const { return gray[static_cast<size_t>(y) * width + x]; }
};

inline Picture Render(const TempFolder& dir, const std::string& pdf, int page, int dpi) {
    const std::string base = dir.File("page");
    Output(dir,
           "pdftoppm -gray -r " + std::to_string(dpi) + " -f " + std::to_string(page) + " -l " + std::to_string(page) +
               " -singlefile " + Quote(pdf) + " " + Quote(base));
    const std::string pgm = ReadBytes(base + ".pgm");
    // P5 <width> <height> <max>\n<bytes>
    size_t pos = 0;
    auto token = [&] {
        while (pos < pgm.size() && std::isspace(static_cast<unsigned char>(pgm[pos]))) ++pos;
        const size_t start = pos;
        while (pos < pgm.size() && !std::isspace(static_cast<unsigned char>(pgm[pos]))) ++pos;
        return pgm.substr(start, pos - start);
    };
    if (token() != "P5") throw std::runtime_error("not a PGM picture");
    Picture p;
    p.width = std::stoi(token());
    p.height = std::stoi(token());
    token();
    ++pos;
    p.perPoint = dpi / 72.0;
    p.gray.assign(pgm.begin() + static_cast<std::ptrdiff_t>(pos), pgm.end());
    if (p.gray.size() != static_cast<size_t>(p.width) * p.height) throw std::runtime_error("short PGM picture");
    return p;
}

// A solid dark square on the picture (a filled box), in points.
struct Square {
    double x, y, size;
};

// The solid dark squares of at least minPoints a side: connected dark areas whose bounding box is
// square and which fill it. Glyphs, lines and box outlines are not solid squares.
inline std::vector<Square> SolidSquares(const Picture& p, double minPoints) {
    std::vector<Square> squares;
    std::vector<char> seen(p.gray.size(), 0);
    std::vector<std::pair<int, int>> stack;
    for (int y0 = 0; y0 < p.height; ++y0) {
        for (int x0 = 0; x0 < p.width; ++x0) {
            const size_t i0 = static_cast<size_t>(y0) * p.width + x0;
            if (seen[i0] || p.gray[i0] >= 128) continue;
            int xMin = x0, xMax = x0, yMin = y0, yMax = y0;
            long count = 0;
            stack.assign(1, {x0, y0});
            seen[i0] = 1;
            while (!stack.empty()) {
                const auto [x, y] = stack.back();
                stack.pop_back();
                ++count;
                xMin = std::min(xMin, x), xMax = std::max(xMax, x), yMin = std::min(yMin, y), yMax = std::max(yMax, y);
                const int nx[] = {x + 1, x - 1, x, x};
                const int ny[] = {y, y, y + 1, y - 1};
                for (int k = 0; k < 4; ++k) {
                    if (nx[k] < 0 || ny[k] < 0 || nx[k] >= p.width || ny[k] >= p.height) continue;
                    const size_t i = static_cast<size_t>(ny[k]) * p.width + nx[k];
                    if (seen[i] || p.gray[i] >= 128) continue;
                    seen[i] = 1;
                    stack.push_back({nx[k], ny[k]});
                }
            }
            const int w = xMax - xMin + 1, h = yMax - yMin + 1;
            if (w < minPoints * p.perPoint || std::abs(w - h) > 2) continue;
            if (count < 0.9 * w * h) continue;
            squares.push_back({xMin / p.perPoint, yMin / p.perPoint, w / p.perPoint});
        }
    }
    return squares;
}

}  // namespace pdf_tools
