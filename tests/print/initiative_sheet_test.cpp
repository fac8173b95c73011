// The initiative sheet: the order as given, the status, filled boxes for the damage taken, and more
// pages for a long order.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include "pdf_tools.h"
#include "print/initiative_layout.h"

namespace {

using namespace pdf_tools;

// Qt Gui needs an application object to draw text, on the offscreen platform.
QGuiApplication& App() {
    // QGuiApplication keeps referring to argc and argv for its whole life, so they are static like
    // the application itself.
    static int argc = 1;
    static char name[] = "initiative_sheet_test";
    static char* argv[] = {name, nullptr};
    // Has to be set before the constructor below, which picks the platform plugin. The static is
    // built on the first call only; later calls return the same object.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);
    return app;
}

folkrin_print::InitiativeRow Row(const char* name, const char* score, int nStun, int nPhysical, const char* condition) {
    folkrin_print::InitiativeRow row;
    row.strName = name;
    row.strScore = score;
    row.strReaction = "5";
    row.strDice = "1";
    row.nStun = nStun;
    row.nPhysical = nPhysical;
    row.strCondition = condition;
    // Any condition other than exactly "OK" counts as down, so "Unconscious" sets the flag.
    row.bDown = std::string(condition) != "OK";
    return row;
}

std::string WritePdf(const TempFolder& dir, const folkrin_print::InitiativeSheet& sheet) {
    // Checked with EXPECT because the ASSERT macros need a function returning void.
    const QByteArray pdf = folkrin_print::InitiativePdfOf(sheet, folkrin_print::Paper::A4);
    EXPECT_FALSE(pdf.isEmpty());
    const std::string path = dir.File("initiative.pdf");
    // The size is passed explicitly because a PDF may contain zero bytes, which would end a plain
    // C string early.
    WriteBytes(path, std::string(pdf.constData(), static_cast<size_t>(pdf.size())));
    return path;
}

TEST(InitiativeSheet, ShowsTheOrderTheStatusAndTheDamageAsFilledBoxes) {
    App();
    TempFolder dir;
    folkrin_print::InitiativeSheet sheet;
    sheet.strTitle = "warehouse.encounter";
    sheet.strStatus = "Turn 2 \xC2\xB7 pass 1 \xC2\xB7 Guard 2";
    sheet.rows = {Row("Razorback", "9 + [6 4] = 19", 3, 0, "OK"), Row("Guard 2", "5 + [4] = 9", 0, 2, "OK"),
                  Row("Guard 10", "5 + [1] = 6", 10, 4, "Unconscious")};
    sheet.rows[1].bMarked = true;
    const std::string pdf = WritePdf(dir, sheet);
    EXPECT_EQ(Pages(dir, pdf), 1);
    const std::string text = Flat(Text(dir, pdf, 1));
    EXPECT_NE(text.find("Initiative - warehouse.encounter"), std::string::npos) << text;
    EXPECT_NE(text.find("Turn 2 \xC2\xB7 pass 1 \xC2\xB7 Guard 2"), std::string::npos) << text;
    // "Guard 2" also stands in the status line, so the search includes the start of the score to
    // hit the row itself.
    const size_t a = text.find("Razorback"), b = text.find("Guard 2 5 + [4]"), c = text.find("Guard 10");
    ASSERT_NE(a, std::string::npos) << text;
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
    EXPECT_NE(text.find("9 + [6 4] = 19"), std::string::npos) << text;
    EXPECT_NE(text.find("Unconscious"), std::string::npos) << text;
    // 3 + 2 boxes taken, each a small filled square; the row of one who is down is grey (lighter
    // than the squares looked for).
    const Picture page = Render(dir, pdf, 1, 150);
    // The third row's 10 + 4 boxes must not be counted; if they were drawn as dark as the others,
    // the total would be 19.
    EXPECT_EQ(SolidSquares(page, 4).size(), 5u);
}

TEST(InitiativeSheet, ALongOrderGoesOnFurtherPages) {
    App();
    TempFolder dir;
    folkrin_print::InitiativeSheet sheet;
    sheet.strTitle = "big";
    // Three rows more than a page holds, enough to need a second page but not a third.
    for (int i = 0; i < folkrin_print::kInitiativeRowsPerPage + 3; ++i) {
        const std::string name = "Guard " + std::to_string(i + 1);
        sheet.rows.push_back(Row(name.c_str(), "7", 0, 0, "OK"));
    }
    const std::string pdf = WritePdf(dir, sheet);
    EXPECT_EQ(Pages(dir, pdf), 2);
    // The name is fixed while the row count follows the constant: "Guard 25" is on page 2 only
    // while a page holds 22 to 24 rows. With 24, page 2 has Guard 25 to 27; with 25, it would
    // start at Guard 26.
    EXPECT_NE(Flat(Text(dir, pdf, 2)).find("Guard 25"), std::string::npos);
}

}  // namespace
