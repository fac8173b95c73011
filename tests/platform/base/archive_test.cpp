/*
 * Tests the byte format of CArchive for integers and texts, and its behaviour when input runs out,
 * arrives slowly or is used in the wrong direction. Expected bytes are written out by hand through
 * Bytes, while Stored captures what an archive really writes. The memory tests of huge lengths use
 * the allocation probe, which replaces operator new for the whole program. When storing, the
 * archive must be closed before the file's contents are looked at, since its buffer reaches the
 * file only then.
 */
#include <gtest/gtest.h>

#include <string>

#include "alloc_probe.h"
#include "support/temp_folder.h"
#include "platform/base/archive.h"
#include "platform/base/exceptions.h"
#include "platform/base/file.h"

namespace {

std::string Stored(void (*write)(CArchive&)) {
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    write(ar);
    ar.Close();
    return file.GetData();
}

// Takes ints because values such as 0xFF in a list of char would be a narrowing error where char
// is signed.
std::string Bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s += static_cast<char>(v);
    return s;
}

// Hands out at most one byte per Read call, as a pipe or a slow device may.
class CTrickleFile : public CMemFile {
public:
    using CMemFile::CMemFile;
    // Returns fewer bytes than asked for without being at the end, so a reader must loop until it
    // has enough and treat only 0 as the end.
    UINT Read(void* lpBuf, UINT nCount) override { return CMemFile::Read(lpBuf, nCount < 1 ? nCount : 1); }
};

}  // namespace

TEST(Archive, IntegersAreLittleEndian) {
    const std::string bytes = Stored([](CArchive& ar) {
        // BYTE takes one byte, WORD and SHORT two, DWORD and LONG four, low byte first: 0x1234
        // becomes 34 12 and -2 becomes FE FF.
        ar << static_cast<BYTE>(0xAB) << static_cast<WORD>(0x1234) << static_cast<SHORT>(-2)
           << static_cast<DWORD>(0x89ABCDEFu) << static_cast<LONG>(-5);
    });
    EXPECT_EQ(bytes, Bytes({0xAB, 0x34, 0x12, 0xFE, 0xFF, 0xEF, 0xCD, 0xAB, 0x89, 0xFB, 0xFF, 0xFF, 0xFF}));

    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    BYTE by = 0;
    WORD w = 0;
    SHORT n = 0;
    DWORD dw = 0;
    LONG l = 0;
    ar >> by >> w >> n >> dw >> l;
    EXPECT_EQ(by, 0xAB);
    EXPECT_EQ(w, 0x1234);
    EXPECT_EQ(n, -2);
    EXPECT_EQ(dw, 0x89ABCDEFu);
    EXPECT_EQ(l, -5);
}

// A text length and the exact prefix bytes expected before the text.
struct PrefixCase {
    size_t nLength;
    std::string prefix;
};

class ArchiveTextPrefix : public ::testing::TestWithParam<PrefixCase> {};

TEST_P(ArchiveTextPrefix, WritesPrefixAndReadsBack) {
    const PrefixCase& c = GetParam();
    std::string text(c.nLength, '\0');
    // The pattern repeats only after 256 bytes, so lost or shifted bytes in a long text show up.
    for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>(i * 7 + 1);
    CMemFile out;
    {
        CArchive ar(&out, CArchive::store);
        // The byte after the text proves on reading that exactly the announced length was
        // consumed; a reader that is off by one would not get 0x5A.
        ar << text << static_cast<BYTE>(0x5A);
        ar.Close();
    }
    const std::string& bytes = out.GetData();
    ASSERT_EQ(bytes.size(), c.prefix.size() + c.nLength + 1);
    EXPECT_EQ(bytes.substr(0, c.prefix.size()), c.prefix);
    EXPECT_EQ(bytes.substr(c.prefix.size(), c.nLength), text);

    CMemFile in(bytes);
    CArchive ar(&in, CArchive::load);
    CString back;
    BYTE after = 0;
    ar >> back >> after;
    EXPECT_EQ(back, text);
    EXPECT_EQ(after, 0x5A);
}

// The lengths lie on both sides of each change of form: 254 and 255, then 65533 and 65534. The
// length 70000 is 0x11170, so its 32-bit part is 70 11 01 00.
INSTANTIATE_TEST_SUITE_P(Boundaries, ArchiveTextPrefix,
                         ::testing::Values(PrefixCase{0, Bytes({0x00})}, PrefixCase{1, Bytes({0x01})},
                                           PrefixCase{254, Bytes({0xFE})}, PrefixCase{255, Bytes({0xFF, 0xFF, 0x00})},
                                           PrefixCase{300, Bytes({0xFF, 0x2C, 0x01})},
                                           PrefixCase{65533, Bytes({0xFF, 0xFD, 0xFF})},
                                           PrefixCase{65534, Bytes({0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00})},
                                           PrefixCase{65535, Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00})},
                                           PrefixCase{70000, Bytes({0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00})}));

TEST(Archive, ReadsLongerPrefixFormsOfShortTexts) {
    // A reader takes any prefix form, also one longer than a writer would choose, and a 16-bit
    // 0xFFFE as a plain length.
    CMemFile file(Bytes({0xFF, 0x03, 0x00, 'a', 'b', 'c', 0xFF, 0xFF, 0xFF, 0x02, 0x00, 0x00, 0x00, 'x', 'y'}) +
                  Bytes({0xFF, 0xFE, 0xFF}) + std::string(0xFFFE, 'q'));
    CArchive ar(&file, CArchive::load);
    CString a, b, c;
    ar >> a >> b >> c;
    // Length 3 came as FF 03 00 and length 2 in the seven-byte form, though one byte would do for
    // either.
    EXPECT_EQ(a, "abc");
    EXPECT_EQ(b, "xy");
    EXPECT_EQ(c, std::string(0xFFFE, 'q'));
}

TEST(Archive, TextBytesAreKeptExactly) {
    std::string text;
    for (int i = 0; i < 256; ++i) text += static_cast<char>(i);
    // A line end is added to show that no newline translation takes place.
    text += "\r\n";
    CMemFile file;
    CArchive out(&file, CArchive::store);
    out << text;
    out.Close();
    // Writing left the position at the end, so without this the loading archive would find nothing
    // to read.
    file.SeekToBegin();
    CArchive in(&file, CArchive::load);
    CString back;
    in >> back;
    EXPECT_EQ(back, text);
}

// The name becomes part of the test name, so it may hold only letters, digits and underscores.
struct TruncatedCase {
    const char* pszName;
    std::string bytes;
};

class ArchiveEndOfFile : public ::testing::TestWithParam<TruncatedCase> {};

TEST_P(ArchiveEndOfFile, ThrowsEndOfFileNamingTheFile) {
    CMemFile file(GetParam().bytes);
    file.SetFilePath(CPath::FromUtf8("short.npc"));
    CArchive ar(&file, CArchive::load);
    CString str;
    try {
        // Text, SHORT and LONG are read in turn so that each case runs out at a different point.
        // In longCut the text is empty, the SHORT is 1, and the LONG has three of its four bytes.
        ar >> str;
        SHORT n = 0;
        LONG l = 0;
        ar >> n >> l;
        FAIL() << "no exception";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::endOfFile);
        EXPECT_EQ(e.m_strFileName.Native(), "short.npc");
    }
}

// The case longTextCut announces 0x2000, or 8192, bytes and supplies 5000, so it fails after a
// good part of the text has been read.
INSTANTIATE_TEST_SUITE_P(
    Cases, ArchiveEndOfFile,
    ::testing::Values(TruncatedCase{"empty", ""}, TruncatedCase{"textCut", Bytes({0x05, 'a', 'b'})},
                      TruncatedCase{"prefix16Cut", Bytes({0xFF, 0x10})},
                      TruncatedCase{"prefix32Cut", Bytes({0xFF, 0xFF, 0xFF, 0x10, 0x00})},
                      TruncatedCase{"longTextCut", Bytes({0xFF, 0x00, 0x20}) + std::string(5000, 'z')},
                      TruncatedCase{"shortCut", Bytes({0x00, 0x01})},
                      TruncatedCase{"longCut", Bytes({0x00, 0x01, 0x00, 0x01, 0x02, 0x03})}),
    [](const ::testing::TestParamInfo<TruncatedCase>& info) { return info.param.pszName; });

TEST(Archive, FourGibibyteLengthFailsWithoutReservingMemory) {
    TempFolder dir;
    const std::string path = dir.File("huge.npc");
    // Seven 0xFF bytes announce a text of 4294967295 bytes, of which 100 exist.
    WriteBytes(path, Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}) + std::string(100, 'a'));
    CFile file(CPath::FromUtf8(path), CFile::modeRead);
    CArchive ar(&file, CArchive::load);
    CString str;
    // Reset right before the read, so that allocations made during setup do not count.
    ResetLargestAllocation();
    try {
        ar >> str;
        FAIL() << "no exception";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::endOfFile);
    }
    // The limit is 4 MiB: the text may grow with the data that really arrives, but not to the size
    // the prefix claims.
    EXPECT_LT(LargestAllocation(), size_t{4} << 20);
}

TEST(Archive, HugeLengthInMemoryAlsoFailsWithoutReserving) {
    // 2 GiB announced, 6000 bytes present (more than one buffer).
    CMemFile file(Bytes({0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x80}) + std::string(6000, 'b'));
    CArchive ar(&file, CArchive::load);
    CString str;
    ResetLargestAllocation();
    EXPECT_THROW(ar >> str, CArchiveException);
    EXPECT_LT(LargestAllocation(), size_t{4} << 20);
}

TEST(Archive, ReadsFromAFileThatHandsOutOneByteAtATime) {
    // At one byte per read, both the integers and the text have to be put together from many short
    // reads.
    std::string text(5000, 'k');
    CMemFile src;
    CArchive out(&src, CArchive::store);
    out << CString("abc") << static_cast<SHORT>(-300) << text << static_cast<LONG>(123456789);
    out.Close();
    CTrickleFile file(src.GetData());
    CArchive ar(&file, CArchive::load);
    CString a, b;
    SHORT n = 0;
    LONG l = 0;
    ar >> a >> n >> b >> l;
    EXPECT_EQ(a, "abc");
    EXPECT_EQ(n, -300);
    EXPECT_EQ(b, text);
    EXPECT_EQ(l, 123456789);
}

TEST(Archive, WrongDirectionIsRefused) {
    CMemFile file;
    CArchive store(&file, CArchive::store);
    SHORT n = 0;
    try {
        // Reading from a storing archive reports writeOnly, and writing to a loading one reports
        // readOnly: the cause names what the archive can do, not what was tried.
        store >> n;
        FAIL();
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::writeOnly);
    }
    CArchive load(&file, CArchive::load);
    try {
        load << n;
        FAIL();
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::readOnly);
    }
    EXPECT_TRUE(store.IsStoring());
    EXPECT_FALSE(store.IsLoading());
    EXPECT_TRUE(load.IsLoading());
}

TEST(Archive, OnlyCloseWritesTheBuffer) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        // Leaving the scope without Close discards the text. An archive abandoned by an exception
        // therefore does not write out the rest of its buffer.
        ar << CString("abandoned");
    }
    EXPECT_EQ(file.GetData(), "");
    {
        CArchive ar(&file, CArchive::store);
        ar << CString("kept");
        ar.Close();
    }
    EXPECT_EQ(file.GetData(), Bytes({4}) + "kept");
}

TEST(Archive, ManyBuffersRoundTripThroughAFile) {
    TempFolder dir;
    const std::string path = dir.File("many.bin");
    {
        CFile file(CPath::FromUtf8(path), CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&file, CArchive::store);
        for (int i = 0; i < 5000; ++i)
            ar << static_cast<SHORT>(i) << static_cast<LONG>(i * 1000) << CString(i % 300, 'x');
        // The archive must be closed before the file, because it still has buffered bytes to
        // write.
        ar.Close();
        file.Close();
    }
    CFile file(CPath::FromUtf8(path), CFile::modeRead);
    CArchive ar(&file, CArchive::load);
    for (int i = 0; i < 5000; ++i) {
        SHORT n = 0;
        LONG l = 0;
        CString s;
        ar >> n >> l >> s;
        ASSERT_EQ(n, static_cast<SHORT>(i));
        ASSERT_EQ(l, i * 1000);
        ASSERT_EQ(s, CString(i % 300, 'x'));
    }
    // Nothing may be left after the last record, so one more byte has to fail.
    BYTE by = 0;
    EXPECT_THROW(ar >> by, CArchiveException);
}
