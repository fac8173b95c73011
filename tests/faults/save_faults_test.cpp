// A save that cannot finish: the file-size limit makes a real write fail part-way, as a full disk
// does. The previous file stays byte for byte, no temporary file is left, the record in memory is
// untouched and can be saved elsewhere (or in the same place once there is room).
#include <gtest/gtest.h>

#include "support/temp_folder.h"
#include "model/npc_file.h"
#include "format/npc_json.h"
#include "faults/fault_support.h"
#include "model/npc.h"
#include "platform/base/exceptions.h"

namespace {

struct LimitCase {
    const char* label;
    rlim_t limit;  // bytes a file may have
    bool bTargetExists;
};

void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.label; }

class SaveUnderLimit : public ::testing::TestWithParam<LimitCase> {};

TEST_P(SaveUnderLimit, FailsLeavingThePreviousFileAndTheRecord) {
    const LimitCase& c = GetParam();
    TempFolder dir;
    const std::string target = dir.File("prophet.npc");
    CNPC previous;
    previous.SetStreetName("The previous save");
    const std::string previousBytes = RecordBytes(previous);
    if (c.bTargetExists) WriteBytes(target, previousBytes);
    const std::set<std::string> before = dir.Entries();

    CNPC npc;
    FillRecord(npc, 20000, 'a');  // about 20 KB: several buffer flushes
    const std::string wanted = RecordBytes(npc);
    ASSERT_GT(wanted.size(), c.limit);

    bool bFailed = false;
    {
        FileSizeLimit limit(c.limit);
        try {
            SaveNpcFile(CPath::FromUtf8(target), npc);
        } catch (const CFileException& e) {
            bFailed = true;
            EXPECT_EQ(e.m_cause, CFileException::diskFull) << e.GetErrorMessage();
            EXPECT_NE(e.GetErrorMessage().find("prophet.npc"), std::string::npos) << e.GetErrorMessage();
        }
    }
    EXPECT_TRUE(bFailed) << "the save beyond the limit reported success";
    if (c.bTargetExists) {
        EXPECT_EQ(ReadBytes(target), previousBytes) << "the previous file was changed";
    }
    EXPECT_EQ(dir.Entries(), before) << "a temporary or partial file was left behind";
    EXPECT_EQ(RecordBytes(npc), wanted) << "the record in memory changed";

    // Nothing was lost: the same record saves elsewhere, and in place once the limit is gone.
    TempFolder other;
    SaveNpcFile(CPath::FromUtf8(other.File("copy.npc")), npc);
    EXPECT_EQ(ReadBytes(other.File("copy.npc")), wanted);
    SaveNpcFile(CPath::FromUtf8(target), npc);
    EXPECT_EQ(ReadBytes(target), wanted);
}

INSTANTIATE_TEST_SUITE_P(Faults, SaveUnderLimit,
                         ::testing::Values(LimitCase{"NothingFits_Replace", 0, true},
                                           LimitCase{"NothingFits_New", 0, false},
                                           LimitCase{"FirstBytesFit_Replace", 100, true},
                                           LimitCase{"OneBufferFits_Replace", 4096, true},
                                           LimitCase{"OneBufferAndAByte_New", 4097, false},
                                           LimitCase{"AllButTheLastBlock_Replace", 19990, true}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(SaveUnderLimitEdge, AFileExactlyAtTheLimitIsSaved) {
    TempFolder dir;
    CNPC npc;
    FillRecord(npc, 5000, 'k');
    const std::string wanted = RecordBytes(npc);
    {
        FileSizeLimit limit(wanted.size());
        SaveNpcFile(CPath::FromUtf8(dir.File("exact.npc")), npc);
    }
    EXPECT_EQ(ReadBytes(dir.File("exact.npc")), wanted);
    EXPECT_EQ(dir.Entries(), (std::set<std::string>{"exact.npc"}));
}

// The command-line tool under a file-size limit of its own: exit status 1 with a message naming the
// file, the previous file intact, nothing left behind.
TEST(SaveUnderLimitTool, ImportReportsTheFullDiskAndKeepsTheFile) {
    TempFolder dir;
    CNPC npc;
    FillRecord(npc, 30000, 'm');
    WriteBytes(dir.File("big.json"), NpcToJson(npc));
    CNPC previous;
    const std::string previousBytes = RecordBytes(previous);
    WriteBytes(dir.File("target.npc"), previousBytes);

    const ProgramResult r =
        RunProgram({FOLKRIN_NPC_EXE, "import", dir.File("big.json"), dir.File("target.npc")}, {}, 8192);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("target.npc"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("disk is full"), std::string::npos) << r.err;
    EXPECT_EQ(ReadBytes(dir.File("target.npc")), previousBytes);
    EXPECT_EQ(dir.Entries(), (std::set<std::string>{"big.json", "target.npc"}));

    // Without the limit the same command succeeds and writes the whole record.
    const ProgramResult ok = RunProgram({FOLKRIN_NPC_EXE, "import", dir.File("big.json"), dir.File("target.npc")});
    EXPECT_EQ(ok.status, 0) << ok.err;
    EXPECT_EQ(ReadBytes(dir.File("target.npc")), RecordBytes(npc));
}

}  // namespace
