/*
 * Checks that a CNPC record stores and loads the exact byte layout of an .npc file, and that
 * incomplete input fails in a known way. Build turns a Fields value into bytes through Layout,
 * which does not use CArchive, so a mistake made alike in storing and loading still shows. Store
 * and Load run the real record through a memory file, and ExpectFields compares a loaded record
 * with the Fields value it was built from. Other tests cut the bytes short, append to them, or
 * read them from disk and from a source that yields one byte per read.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/temp_folder.h"
#include "model/npc.h"
#include "platform/base/archive.h"
#include "platform/base/exceptions.h"
#include "platform/base/file.h"

namespace {

// The .npc layout built by hand, independently of the archive and the record.
class Layout {
public:
    // The length prefix has three forms: one byte up to 254, 0xFF plus 16 bits up to 65533, and
    // 0xFF 0xFFFF plus 32 bits from 65534 on. A length of 300 puts FF 2C 01 before the text. The
    // values 0xFF and 0xFFFF announce the next longer form, so they cannot also serve as lengths.
    Layout& Text(const std::string& s) {
        const size_t n = s.size();
        if (n < 255) {
            Byte(n);
        } else if (n < 65534) {
            Byte(0xFF).Int16(static_cast<int>(n));
        } else {
            Byte(0xFF).Int16(0xFFFF).Int32(static_cast<long long>(n));
        }
        m_bytes += s;
        return *this;
    }
    Layout& Byte(size_t b) {
        m_bytes += static_cast<char>(b & 0xFF);
        return *this;
    }
    // Low byte first. The cast to unsigned gives negative values a defined bit pattern to shift:
    // -5 becomes FB FF.
    Layout& Int16(int v) { return Byte(static_cast<unsigned>(v) & 0xFF).Byte((static_cast<unsigned>(v) >> 8) & 0xFF); }
    // Takes a long long so that both an unsigned 32-bit length and a negative LONG fit. Only the
    // low four bytes are written, so -2147483648 gives 00 00 00 80.
    Layout& Int32(long long v) {
        for (int i = 0; i < 4; ++i) Byte((static_cast<unsigned long long>(v) >> (8 * i)) & 0xFF);
        return *this;
    }
    size_t Size() const { return m_bytes.size(); }
    const std::string& Bytes() const { return m_bytes; }

private:
    std::string m_bytes;
};

// The items of the layout in file order, preset to the values of a new record. Array positions
// matter: Build writes them in sequence and ExpectFields ties each index to one getter.
struct Fields {
    std::string texts1[6] = {"New", "New", "None", "Human", kDefaultRaceNotes, ""};
    int run = 3, armor = 0;
    int natural[10] = {3, 3, 3, 3, 3, 3, 600, 0, 3, 1};
    int modified[10] = {3, 3, 3, 3, 3, 3, 600, 0, 3, 1};
    int pools[4] = {4, 0, 0, 0};
    long long raceDefaults = 1;
    int threat = 0, professional = 0;
    std::string texts3[6];
    int ballistic = 0, impact = 0;
    int damage[3] = {0, 0, 0};
    long long archetype = 0;
};

// Builds the layout; *pOffsets receives the offset of the start of each item.
std::string Build(const Fields& f, std::vector<size_t>* pOffsets = nullptr) {
    Layout l;
    // Must run before an item is written, so that the offset is the item's first byte; for a text
    // that is the start of its length prefix.
    auto mark = [&] {
        if (pOffsets) pOffsets->push_back(l.Size());
    };
    for (const auto& t : f.texts1) mark(), l.Text(t);
    mark(), l.Int16(f.run);
    mark(), l.Int16(f.armor);
    // Natural and modified values alternate stat by stat; they are not two runs of ten.
    for (int i = 0; i < 10; ++i) mark(), l.Int16(f.natural[i]), mark(), l.Int16(f.modified[i]);
    for (int p : f.pools) mark(), l.Int16(p);
    mark(), l.Int32(f.raceDefaults);
    mark(), l.Int16(f.threat);
    mark(), l.Int16(f.professional);
    for (const auto& t : f.texts3) mark(), l.Text(t);
    mark(), l.Int16(f.ballistic);
    mark(), l.Int16(f.impact);
    for (int d : f.damage) mark(), l.Int16(d);
    mark(), l.Int32(f.archetype);
    // This last offset is the total size, one past the final byte.
    mark();
    return l.Bytes();
}

std::string Store(CNPC& npc) {
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    npc.Serialize(ar);
    // The archive hands its buffer to the file only on Close, so GetData has to come after it.
    ar.Close();
    return file.GetData();
}

// Reads bytes into a fresh record; null when it throws end of file (other failures fail the test).
std::unique_ptr<CNPC> Load(const std::string& bytes, bool* pEndOfFile = nullptr) {
    auto pNpc = std::make_unique<CNPC>();
    CMemFile file(bytes);
    // No file of this name is opened; the path only has to reappear in the exception checked
    // below.
    file.SetFilePath(CPath::FromUtf8("test.npc"));
    CArchive ar(&file, CArchive::load);
    try {
        pNpc->Serialize(ar);
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::endOfFile);
        EXPECT_EQ(e.m_strFileName.Native(), "test.npc");
        if (pEndOfFile) *pEndOfFile = true;
        return nullptr;
    }
    if (pEndOfFile) *pEndOfFile = false;
    return pNpc;
}

// Values at the edges of the format: texts on both sides of each prefix limit (254 and 255, 65533
// and 65534), negative numbers and the 16-bit extremes. Indexes 1 and 4 of texts3 stay empty, so
// empty texts also lie between filled ones.
Fields Unusual() {
    Fields f;
    f.texts1[0] = "Razor \xE9\x80\x81\xFF";  // bytes above 0x7F
    f.texts1[1] = std::string(254, 'a');
    f.texts1[2] = std::string(255, 'b');
    f.texts1[3] = "Troll";
    f.texts1[4] = std::string(300, 'c');
    // The explicit length of 10 keeps the text from ending at the embedded nul.
    f.texts1[5] = std::string("nul\0inside", 10);
    f.run = -5;
    f.armor = 30000;
    // The twenty values all differ, so a swapped stat or a natural value read as modified cannot
    // go unnoticed.
    for (int i = 0; i < 10; ++i) f.natural[i] = -100 * i - 1, f.modified[i] = 1000 * i + 7;
    f.pools[0] = -32768, f.pools[3] = 32767;
    f.raceDefaults = 2;
    f.threat = 20, f.professional = -10;
    f.texts3[0] = "Firearms 6\r\nEtiquette 2\r\n";
    f.texts3[2] = std::string(65533, 'd');
    f.texts3[3] = std::string(65534, 'e');
    f.texts3[5] = std::string(70000, 'f');
    f.ballistic = 6, f.impact = 4;
    f.damage[0] = 10, f.damage[1] = 11, f.damage[2] = -1;
    // Written as a subtraction because 2147483648 does not fit an int literal.
    f.archetype = -2147483647 - 1;
    return f;
}

void ExpectFields(const CNPC& npc, const Fields& f) {
    EXPECT_EQ(npc.GetStreetName(), f.texts1[0]);
    EXPECT_EQ(npc.GetRealName(), f.texts1[1]);
    EXPECT_EQ(npc.GetDescription(), f.texts1[2]);
    EXPECT_EQ(npc.GetRace(), f.texts1[3]);
    EXPECT_EQ(npc.GetRaceNotes(), f.texts1[4]);
    EXPECT_EQ(npc.GetOtherRaceNotes(), f.texts1[5]);
    EXPECT_EQ(npc.GetRunMultiplier(), f.run);
    EXPECT_EQ(npc.GetNaturalArmor(), f.armor);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(npc.GetStat(i, valNatural), f.natural[i]) << i;
        EXPECT_EQ(npc.GetStat(i, valModified), f.modified[i]) << i;
    }
    for (int i = 0; i < 4; ++i) EXPECT_EQ(npc.GetPool(i), f.pools[i]);
    EXPECT_EQ(npc.GetRaceDefaults(), f.raceDefaults);
    EXPECT_EQ(npc.GetThreatRating(), f.threat);
    EXPECT_EQ(npc.GetProfessionalRating(), f.professional);
    EXPECT_EQ(npc.GetSkills(), f.texts3[0]);
    EXPECT_EQ(npc.GetCyberware(), f.texts3[1]);
    EXPECT_EQ(npc.GetBioware(), f.texts3[2]);
    EXPECT_EQ(npc.GetGear(), f.texts3[3]);
    EXPECT_EQ(npc.GetSpells(), f.texts3[4]);
    EXPECT_EQ(npc.GetPowers(), f.texts3[5]);
    EXPECT_EQ(npc.GetBallisticArmor(), f.ballistic);
    EXPECT_EQ(npc.GetImpactArmor(), f.impact);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(npc.GetDamage(i), f.damage[i]);
    EXPECT_EQ(npc.GetArchetype(), f.archetype);
}

std::string Hex(const std::string& s) {
    static const char d[] = "0123456789ABCDEF";
    std::string out;
    // Reading as unsigned char keeps the table index positive for bytes above 0x7F. A space
    // follows each byte, the last one too, so expected strings must also end in a space.
    for (unsigned char c : s) out += d[c >> 4], out += d[c & 15], out += ' ';
    return out;
}

}  // namespace

TEST(Format, DefaultRecordIsThe151BytesDescribed) {
    CNPC npc;
    const std::string bytes = Store(npc);
    // Stops the test on a wrong size, because the fixed offsets below only make sense for 151
    // bytes.
    ASSERT_EQ(bytes.size(), 151u);
    // Block 1: 71 bytes.
    EXPECT_EQ(Hex(bytes.substr(0, 20)), "03 4E 65 77 03 4E 65 77 04 4E 6F 6E 65 05 48 75 6D 61 6E 32 ");
    EXPECT_EQ(bytes.substr(20, 50), kDefaultRaceNotes);
    EXPECT_EQ(bytes[70], '\0');
    // Block 2: 60 bytes.
    std::string block2 = "03 00 00 00 ";  // running multiplier, armor
    for (int i = 0; i < 12; ++i) block2 += "03 00 ";  // Body to Willpower
    block2 += "58 02 58 02 00 00 00 00 03 00 03 00 01 00 01 00 ";  // Essence, Magic, Reaction, Dice
    block2 += "04 00 00 00 00 00 00 00 01 00 00 00 00 00 00 00 ";  // pools, flag, ratings
    EXPECT_EQ(Hex(bytes.substr(71, 60)), block2);
    // Blocks 3 and 4: six empty texts and fourteen zero bytes.
    EXPECT_EQ(bytes.substr(131), std::string(20, '\0'));
    // Ties the literal bytes above to Build, on which the other tests rely.
    EXPECT_EQ(bytes, Build(Fields{}));

    std::unique_ptr<CNPC> back = Load(bytes);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(SameRecord(*back, CNPC()));
}

TEST(Format, EveryFieldAtItsPlaceAndBackUnchanged) {
    const Fields f = Unusual();
    const std::string bytes = Build(f);
    std::unique_ptr<CNPC> npc = Load(bytes);
    ASSERT_NE(npc, nullptr);
    ExpectFields(*npc, f);
    EXPECT_EQ(Store(*npc), bytes);
}

TEST(Format, ShortestFileHas86Bytes) {
    Fields f;
    for (auto& t : f.texts1) t.clear();
    // Non-zero values in the last two items show that reading reached the end of the file, since
    // the defaults there are 0.
    f.damage[2] = 7;
    f.archetype = 5;
    const std::string bytes = Build(f);
    ASSERT_EQ(bytes.size(), 86u);
    std::unique_ptr<CNPC> npc = Load(bytes);
    ASSERT_NE(npc, nullptr);
    ExpectFields(*npc, f);
}

TEST(Format, File85BytesLongFailsAtTheArchetypeFlagKeepingWhatWasRead) {
    Fields f;
    for (auto& t : f.texts1) t.clear();
    f.damage[2] = 7;
    f.archetype = 5;
    // Drops only the last byte of the four-byte archetype. Its bytes 05 00 00 are still present,
    // yet the field must keep its default and not take a partial value.
    const std::string bytes = Build(f).substr(0, 85);
    // Serializes directly, because Load gives back no record after a failure and the fields
    // already read are checked here.
    CNPC npc;
    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    try {
        npc.Serialize(ar);
        FAIL() << "no exception";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::endOfFile);
    }
    EXPECT_EQ(npc.GetStreetName(), "");  // read before the failure
    EXPECT_EQ(npc.GetDamage(damageOverflow), 7);  // the last item read complete
    EXPECT_EQ(npc.GetArchetype(), 0);  // still the default
}

TEST(Format, ExtraBytesAfterTheLastFieldAreIgnored) {
    const Fields f = Unusual();
    std::unique_ptr<CNPC> npc = Load(Build(f) + std::string("\xFF\xFF\xFF\xFF trailing", 13));
    ASSERT_NE(npc, nullptr);
    ExpectFields(*npc, f);
}

TEST(Format, DefaultRecordCutAtEveryByteFailsWithEndOfFile) {
    const std::string bytes = Build(Fields{});
    // Runs from the empty file to 150 bytes; the full 151 bytes would load.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        bool bEof = false;
        EXPECT_EQ(Load(bytes.substr(0, cut), &bEof), nullptr) << "cut " << cut;
        EXPECT_TRUE(bEof) << "cut " << cut;
    }
}

TEST(Format, LongRecordCutAtEveryItemBoundaryAndInsidePrefixesFailsWithEndOfFile) {
    std::vector<size_t> offsets;
    const std::string bytes = Build(Unusual(), &offsets);
    // Every byte near an item boundary (which covers every byte of every length prefix and
    // every fixed-size value), and samples inside the long texts.
    std::vector<size_t> cuts;
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        // The record is over 200,000 bytes long, so loading every possible cut would be slow; one
        // cut in 4099 samples the long texts.
        bool bNear = cut % 4099 == 0;
        // Eight bytes on either side cover the longest prefix, which takes seven. Adding 8 to cut,
        // not subtracting it from o, avoids unsigned wraparound for offsets below 8.
        for (size_t o : offsets) bNear = bNear || (cut + 8 >= o && cut <= o + 8);
        if (bNear) cuts.push_back(cut);
    }
    // The 4099 stride alone gives about 50 cuts, so this fails if Build recorded no offsets.
    ASSERT_GT(cuts.size(), 200u);
    for (size_t cut : cuts) {
        bool bEof = false;
        EXPECT_EQ(Load(bytes.substr(0, cut), &bEof), nullptr) << "cut " << cut;
        EXPECT_TRUE(bEof) << "cut " << cut;
    }
}

TEST(Format, TruncatedFileOnDiskFailsWithEndOfFileNamingIt) {
    TempFolder dir;
    const std::string bytes = Build(Fields{});
    // At 70 the length byte of the sixth text is missing, at 71 the file ends exactly after that
    // text, and at 150 a single byte is missing.
    for (size_t cut : {size_t{0}, size_t{1}, size_t{70}, size_t{71}, size_t{100}, size_t{150}}) {
        const std::string path = dir.File("cut" + std::to_string(cut) + ".npc");
        WriteBytes(path, bytes.substr(0, cut));
        CFile file(CPath::FromUtf8(path), CFile::modeRead);
        CArchive ar(&file, CArchive::load);
        CNPC npc;
        try {
            npc.Serialize(ar);
            // Unlike FAIL, this does not leave the test, so the remaining cuts still run.
            ADD_FAILURE() << "no exception at cut " << cut;
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause, CArchiveException::endOfFile);
            EXPECT_EQ(e.m_strFileName.Native(), path);
        }
    }
}

namespace {

// A source like a pipe whose writer keeps it open: it hands out one byte per read, and a read once
// every byte is out is one that would wait for the writer.
class CLivePipeFile : public CMemFile {
public:
    using CMemFile::CMemFile;
    int m_nWaits = 0;
    UINT Read(void* lpBuf, UINT nCount) override {
        // Limits a request to one byte but passes a request for zero through unchanged.
        const UINT n = CMemFile::Read(lpBuf, nCount < 1 ? nCount : 1);
        if (n == 0) ++m_nWaits;
        return n;
    }
};

}  // namespace

// An archive that kept filling its buffer after it had the bytes it needed would hang on a live
// pipe. Here such a read returns 0 and is counted, so the count must stay 0.
TEST(Format, ReadingAsksForNoByteAfterTheLastField) {
    const Fields f = Unusual();
    CLivePipeFile file(Build(f));
    CArchive ar(&file, CArchive::load);
    CNPC npc;
    npc.Serialize(ar);
    EXPECT_EQ(file.m_nWaits, 0);
    ExpectFields(npc, f);
}

TEST(Format, TextLengthBeyondTheEndIsEndOfFile) {
    // A street name announcing 4 GiB in a file of a few bytes.
    const std::string bytes = std::string("\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 7) + "Razor";
    CNPC npc;
    bool bEof = false;
    EXPECT_EQ(Load(bytes, &bEof), nullptr);
    EXPECT_TRUE(bEof);
}

TEST(Format, FixtureFilesLoad) {
    std::unique_ptr<CNPC> npc = std::make_unique<CNPC>();
    CFile file(CPath::FromUtf8(FOLKRIN_TEST_DATA "/default.npc"), CFile::modeRead);
    CArchive ar(&file, CArchive::load);
    npc->Serialize(ar);
    EXPECT_TRUE(SameRecord(*npc, CNPC()));

    CNPC troll;
    CFile file2(CPath::FromUtf8(FOLKRIN_TEST_DATA "/troll.npc"), CFile::modeRead);
    CArchive ar2(&file2, CArchive::load);
    troll.Serialize(ar2);
    EXPECT_EQ(troll.GetStreetName(), "Grinder");
    EXPECT_EQ(troll.GetRealName(), "M\xE1rta \"Gr\xEFnder\" Koval");
    EXPECT_EQ(troll.GetRace(), "Troll");
    EXPECT_EQ(troll.GetStat(statBody, valNatural), 8);
    EXPECT_EQ(troll.GetStat(statBody, valModified), 9);
    EXPECT_EQ(troll.GetStat(statEssence, valModified), 455);
    EXPECT_EQ(troll.GetRaceDefaults(), 0);
    EXPECT_EQ(troll.GetDamage(damagePhysical), 10);
    EXPECT_EQ(troll.GetDamage(damageOverflow), 3);
    EXPECT_EQ(troll.GetArchetype(), 1);
    // The layout has no item for the condition, so the record has to work it out from the values
    // it loaded.
    EXPECT_EQ(troll.GetCondition(), condDying);
}
