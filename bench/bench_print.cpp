// A roster of 1,000 characters to PDF (in memory), beside a bare QPdfWriter program that draws the
// same texts one under the other with no layout, on as many pages: what the layout costs on top of
// Qt's own PDF drawing. Both report pages per second. Offscreen platform; scripts/measure prints the
// ratio of the medians.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QFont>
#include <QGuiApplication>
#include <QMarginsF>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "model/npc.h"
#include "print/print_command.h"
#include "sheet/sheet_content.h"

namespace {

// At ten characters to a page this gives both benchmarks 100 pages, so their rates can be
// compared.
constexpr int kCharacters = 1000;

// A cast of short characters, as a game master's folder of street contacts would hold.
const std::vector<std::unique_ptr<CNPC>>& Cast() {
    // Built on the first call and kept, because the benchmark library may call a benchmark
    // function several times while it settles the iteration count.
    static const std::vector<std::unique_ptr<CNPC>> cast = [] {
        std::vector<std::unique_ptr<CNPC>> records;
        const char* races[] = {"Human", "Elf", "Dwarf", "Ork", "Troll"};
        for (int i = 0; i < kCharacters; ++i) {
            auto npc = std::make_unique<CNPC>();
            npc->SetStreetName("Contact " + std::to_string(i));
            npc->SetRealName("Real Name Number " + std::to_string(i));
            npc->SetRace(races[i % 5]);
            // Values run from 1 to 9 and shift by one per character: stat 0 is 1 for character 0,
            // 9 for character 8 and 1 again for character 9.
            for (int s = 0; s < kStatCount; ++s) npc->SetStat(s, valModified, static_cast<SHORT>(1 + (i + s) % 9));
            npc->SetDamage(damageStun, static_cast<SHORT>(i % 11));
            npc->SetDamage(damagePhysical, static_cast<SHORT>((i * 3) % 11));
            npc->SetSkills("Firearms 5\r\nStealth 4\r\nEtiquette (Street) 3\r\n");
            npc->SetCyberware("Smartlink\r\nDatajack\r\n");
            npc->SetGear("Halden Predator\r\nLined coat\r\nCommlink\r\n");
            if (i % 3 == 0) npc->SetSpells("Manabolt 4\r\nArmor 3\r\n");
            records.push_back(std::move(npc));
        }
        return records;
    }();
    return cast;
}

// Makes the contents anew at each call, so both benchmarks call it before their timed loops.
std::vector<SheetContent> Contents() {
    std::vector<SheetContent> contents;
    for (const auto& npc : Cast()) contents.push_back(MakeSheetContent(*npc));
    return contents;
}

// Every text a roster block draws of the character, as the bare program draws them.
std::vector<QString> TextsOf(const SheetContent& s) {
    std::vector<QString> texts = {QString::fromStdString(s.streetName), QString::fromStdString(s.realName),
                                  QString::fromStdString(s.race), QString::fromStdString(s.initiative),
                                  QString::fromStdString(s.condition)};
    for (const SheetStat& stat : s.stats) {
        texts.push_back(QString::fromStdString(stat.shortName));
        texts.push_back(QString::fromStdString(stat.natural));
        texts.push_back(QString::fromStdString(stat.modified));
    }
    for (const SheetPool& pool : s.pools)
        texts.push_back(QString::fromStdString(pool.name) + QString::number(pool.value));
    for (const SheetText& list : s.lists) {
        // One text per line of the list, so each line costs the bare program a draw call of its
        // own.
        for (const std::string& line : list.Lines()) texts.push_back(QString::fromStdString(line));
    }
    return texts;
}

void BM_RosterPdf(benchmark::State& state) {
    const std::vector<SheetContent> contents = Contents();
    int pages = 0;
    for (auto _ : state) {
        const QByteArray pdf =
            folkrin_print::PdfOf(folkrin_print::Layout::Roster, folkrin_print::Paper::A4, contents, "Roster");
        if (pdf.isEmpty()) state.SkipWithError("no PDF");
        benchmark::DoNotOptimize(pdf.data());
        // Worked out, not read from the PDF: ten to a page, rounded up, so 1000 gives 1009 / 10 =
        // 100 and 1001 would give 101.
        pages = (kCharacters + 9) / 10;
    }
    state.counters["pages"] = pages;
    // The counter takes the pages of one iteration and multiplies by the iterations itself: 100
    // pages at 50 ms each come out as 2000 per second.
    state.counters["pages_per_second"] = benchmark::Counter(pages, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_BarePdf(benchmark::State& state) {
    // The strings are converted before the loop, which leaves only the PDF drawing in the measured
    // time.
    std::vector<std::vector<QString>> perCharacter;
    for (const SheetContent& s : Contents()) perCharacter.push_back(TextsOf(s));
    int pages = 0;
    for (auto _ : state) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        {
            // The inner block ends the painter first, then the writer, so the PDF is complete in
            // bytes before it is used below, and finishing it is timed too.
            QPdfWriter writer(&buffer);
            writer.setPageSize(QPageSize(QPageSize::A4));
            writer.setPageMargins(QMarginsF(0, 0, 0, 0));
            QPainter painter(&writer);
            QFont font(QStringLiteral("DejaVu Sans"));
            font.setPointSizeF(7);
            painter.setFont(font);
            // The painter works in the writer's dots, so positions in points are scaled: at 1200
            // dots per inch one point is about 16.7.
            const double perPoint = writer.resolution() / 72.0;
            // The writer starts on its first page, so only the later ones need newPage: breaks at
            // 10, 20 up to 990 make 99 more, 100 in all.
            pages = 1;
            for (size_t i = 0; i < perCharacter.size(); ++i) {
                if (i > 0 && i % 10 == 0) {
                    writer.newPage();
                    ++pages;
                }
                // Ten characters to a page, two columns of five, the texts straight down.
                const double x = (i % 2 == 0 ? 30 : 310) * perPoint;
                // The integer division gives the row: character 7 is in row 3 of the right column
                // and starts at 40 + 3 * 155 = 505 points.
                double y = (40 + static_cast<double>((i % 10) / 2) * 155) * perPoint;
                for (const QString& text : perCharacter[i]) {
                    painter.drawText(QPointF(x, y), text);
                    // The step is smaller than the 7 point font, so neighbouring texts overlap;
                    // what counts here is the drawing, not a readable page.
                    y += 3 * perPoint;
                }
            }
        }
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["pages"] = pages;
    state.counters["pages_per_second"] = benchmark::Counter(pages, benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_RosterPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BarePdf)->Unit(benchmark::kMillisecond);

}  // namespace

// The platform has to be in the environment before the application object is made, as Qt chooses
// its plugin then; the final 0 keeps a value the caller has set.
int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Qt sees the program name alone, which leaves the benchmark flags to Initialize. The
    // application holds a reference to this count, so it must outlive app.
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
