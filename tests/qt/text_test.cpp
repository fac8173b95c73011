// How a person's edit of a field becomes the control's new text: one splice of the code-page bytes,
// so that bytes the person did not touch (a lone CR, a byte the code page leaves undefined) stay as
// they were, line breaks typed into a multi-line field become CR LF, and a character the code page
// cannot hold is refused.
#include <QtTest>

#include "qt/platform/text.h"

using folkrin_qt::ComputeEditSplice;
using folkrin_qt::EditSplice;

// Table-driven and direct checks of the text conversions behind an edit field: bytes to shown
// text, an edit of the shown text back to bytes, and label text. Qt Test runs each private slot as
// a test, except that a slot named with the suffix _data feeds rows to the slot of the same name,
// so splice runs once per row of splice_data.
class TextTest : public QObject {
    Q_OBJECT
private slots:
    void splice_data();
    void splice();
    void shownTextUsesTheCodePage();
    void labelsDropTheirMnemonicMarks();
};

void TextTest::splice_data() {
    // Column names and types must match the QFETCH calls in splice, which look values up by name
    // at run time. The last two columns count shown characters, not bytes.
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("shownNow");
    QTest::addColumn<bool>("multiLine");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("removed");

    QTest::newRow("typed at the end") << QByteArray("abc") << QStringLiteral("abcd") << false << QByteArray("abcd")
                                      << false << 3 << 0;
    QTest::newRow("typed in the middle") << QByteArray("abc") << QStringLiteral("aXbc") << false << QByteArray("aXbc")
                                         << false << 1 << 0;
    // The shared "a" in front and "b" behind stay out of the splice, so only "123" is replaced:
    // start 1, removed 3.
    QTest::newRow("typed over a selection")
        << QByteArray("a123b") << QStringLiteral("a9b") << false << QByteArray("a9b") << false << 1 << 3;
    QTest::newRow("backspace at the end")
        << QByteArray("abc") << QStringLiteral("ab") << false << QByteArray("ab") << false << 2 << 1;
    QTest::newRow("cleared") << QByteArray("abc") << QString() << false << QByteArray() << false << 0 << 3;
    QTest::newRow("line break typed") << QByteArray("a") << QStringLiteral("a\nb") << true << QByteArray("a\r\nb")
                                      << false << 1 << 0;
    // CR LF shows as one character in a multi-line field, so two bytes go while removed is 1.
    QTest::newRow("CR LF removed as one")
        << QByteArray("a\r\nb") << QStringLiteral("ab") << true << QByteArray("ab") << false << 1 << 1;
    QTest::newRow("pasted lines") << QByteArray("x") << QStringLiteral("x1\n2\n") << true << QByteArray("x1\r\n2\r\n")
                                  << false << 1 << 0;
    // Shown position 5 is byte 6 here, because the CR LF before "z" takes two bytes but one shown
    // character. The lone CR also shows as a line break, yet must come back as a bare CR.
    QTest::newRow("lone CR untouched") << QByteArray("x\ry\r\nz") << QStringLiteral("x\ny\nz!") << true
                                       << QByteArray("x\ry\r\nz!") << false << 5 << 0;
    QTest::newRow("lone LF untouched") << QByteArray("x\ny") << QStringLiteral("Ax\ny") << true << QByteArray("Ax\ny")
                                       << false << 0 << 0;
    QTest::newRow("lone CR removed") << QByteArray("x\ry") << QStringLiteral("xy") << true << QByteArray("xy") << false
                                     << 1 << 1;
    // Without multi-line, CR and LF are shown as two characters, so the new "c" starts at 4 rather
    // than 3.
    QTest::newRow("single-line keeps CR LF bytes")
        << QByteArray("a\r\nb") << QStringLiteral("a\r\nbc") << false << QByteArray("a\r\nbc") << false << 4 << 0;
    QTest::newRow("euro sign") << QByteArray() << QStringLiteral("\u20AC") << false << QByteArray("\x80") << false << 0
                               << 0;
    // The literal is split because a hex escape takes every hex digit that follows, and "a" would
    // be read as part of it.
    QTest::newRow("undefined byte untouched") << QByteArray(
                                                     "\x81"
                                                     "a")
                                              << QStringLiteral("\u0081ab") << false
                                              << QByteArray(
                                                     "\x81"
                                                     "ab")
                                              << false << 2 << 0;
    QTest::newRow("latin letters") << QByteArray("Zo") << QStringLiteral("Zo\u00EB") << false << QByteArray("Zo\xEB")
                                   << false << 2 << 0;
    // On refusal the new text equals the old, while start still tells where the rejected character
    // was typed.
    QTest::newRow("outside the code page")
        << QByteArray("a") << QStringLiteral("a\u03A9") << false << QByteArray("a") << true << 1 << 0;
    QTest::newRow("emoji") << QByteArray("a") << QStringLiteral("a\U0001F600") << false << QByteArray("a") << true << 1
                           << 0;
}

void TextTest::splice() {
    QFETCH(QByteArray, before);
    QFETCH(QString, shownNow);
    QFETCH(bool, multiLine);
    QFETCH(QByteArray, after);
    QFETCH(bool, refused);
    QFETCH(int, start);
    QFETCH(int, removed);
    // The bytes before the edit and the text shown after it are the only inputs; the place of the
    // edit has to come from comparing them.
    const EditSplice splice = ComputeEditSplice(before.toStdString(), shownNow, multiLine);
    QCOMPARE(QByteArray::fromStdString(splice.newText), after);
    QCOMPARE(splice.bRefused, refused);
    QCOMPARE(splice.shownStart, start);
    QCOMPARE(splice.shownRemoved, removed);
}

void TextTest::shownTextUsesTheCodePage() {
    // Nine bytes become eight shown characters, and the end entry makes byteAt nine long.
    const folkrin_qt::ShownText shown = folkrin_qt::ShowEditText("\x80 caf\xE9\r\nx", true);
    QCOMPARE(shown.text, QStringLiteral("\u20AC caf\u00E9\nx"));
    // One shown character per byte, CR LF as one; the last entry is the end of the text.
    QCOMPARE(shown.byteAt.size(), size_t(9));
    QCOMPARE(shown.byteAt[6], size_t(6));  // the line break
    QCOMPARE(shown.byteAt[7], size_t(8));  // "x", after CR LF
    QCOMPARE(shown.byteAt[8], size_t(9));
    QCOMPARE(folkrin_qt::ShowEditText("a\r\nb", false).text, QStringLiteral("a\r\nb"));
    // Every byte shows as a character and goes back unchanged.
    std::string all;
    // Starts at 1, leaving the zero byte out. The counter is an int because a char could not reach
    // 256 to end the loop.
    for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
    const std::optional<CString> back = folkrin_qt::ToCodePage(folkrin_qt::FromCodePage(all));
    // QVERIFY leaves the function on failure, so the empty optional is not dereferenced below.
    QVERIFY(back.has_value());
    QCOMPARE(*back, all);
}

void TextTest::labelsDropTheirMnemonicMarks() {
    // With true, a single ampersand is dropped and a doubled one becomes one; with false the text
    // passes unchanged.
    QCOMPARE(folkrin_qt::LabelText("&About Folkrin...", true), QStringLiteral("About Folkrin..."));
    QCOMPARE(folkrin_qt::LabelText("Salt && Pepper", true), QStringLiteral("Salt & Pepper"));
    QCOMPARE(folkrin_qt::LabelText("Salt & Pepper", false), QStringLiteral("Salt & Pepper"));
}

// Supplies main. The moc include after it is needed because the Q_OBJECT class is defined in a
// source file, not a header.
QTEST_MAIN(TextTest)
#include "text_test.moc"
