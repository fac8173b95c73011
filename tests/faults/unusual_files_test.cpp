// Files named .npc that are not character files a user made: a folder, a FIFO, a 2 GiB file, and
// files that vanish or change while they are read. Each gives a clear error or the record it
// begins with, without hanging and without a huge allocation.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/temp_folder.h"
#include "model/npc_file.h"
#include "format/npc_json.h"
#include "faults/fault_support.h"
#include "model/npc.h"
#include "platform/base/archive.h"
#include "platform/base/exceptions.h"
#include "platform/base/file.h"

namespace {

constexpr off_t k2GiB = off_t{2} << 30;

// Exit statuses of a load in a child process.
enum LoadOutcome { loadedOk = 0, fileError = 1, endOfFileError = 2, otherError = 3 };

int LoadOutcomeOf(const std::string& path) {
    try {
        CNPC npc;
        LoadNpcFile(CPath::FromUtf8(path), npc);
        return loadedOk;
    } catch (const CFileException&) {
        return fileError;
    } catch (const CArchiveException& e) {
        return e.m_cause == CArchiveException::endOfFile ? endOfFileError : otherError;
    }
}

std::string ErrorMessageOf(const std::string& path) {
    try {
        CNPC npc;
        LoadNpcFile(CPath::FromUtf8(path), npc);
    } catch (const CException& e) {
        return e.GetErrorMessage();
    }
    return "";
}

TEST(SpecialFiles, AFolderIsAClearFileError) {
    TempFolder dir;
    const std::string path = dir.File("folder.npc");
    ASSERT_EQ(::mkdir(path.c_str(), 0755), 0);
    EXPECT_EQ(RunInChild([&] { return LoadOutcomeOf(path); }, 10), fileError);
    EXPECT_NE(ErrorMessageOf(path).find("folder.npc"), std::string::npos);

    const ProgramResult r = RunProgram({FOLKRIN_NPC_EXE, "show", path});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("folder.npc"), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty());
}

TEST(SpecialFiles, AFifoWithoutWriterDoesNotBlock) {
    TempFolder dir;
    const std::string path = dir.File("pipe.npc");
    ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
    const int outcome = RunInChild([&] { return LoadOutcomeOf(path); }, 5);
    ASSERT_NE(outcome, -1) << "loading a FIFO blocked";
    EXPECT_TRUE(outcome == fileError || outcome == endOfFileError) << outcome;

    const ProgramResult r = RunProgram({FOLKRIN_NPC_EXE, "export", path}, {}, 0, 5);
    ASSERT_NE(r.status, -1) << "folkrin-npc blocked on a FIFO";
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("pipe.npc"), std::string::npos) << r.err;
}

// A pipe with a writer is still read: scripts may feed a character on standard input.
TEST(SpecialFiles, APipeWithAWriterIsRead) {
    CNPC npc;
    npc.SetStreetName("Piped");
    const ProgramResult r = RunProgram({FOLKRIN_NPC_EXE, "export", "/dev/stdin"}, RecordBytes(npc));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, NpcToJson(npc));
}

struct BigFileCase {
    const char* label;
    std::string head;  // the bytes at the start of a 2 GiB sparse file
    int outcome;
};

void PrintTo(const BigFileCase& c, std::ostream* os) { *os << c.label; }

class TwoGiBFile : public ::testing::TestWithParam<BigFileCase> {};

TEST_P(TwoGiBFile, GivesTheRecordItBeginsWithOrAClearError) {
    const BigFileCase& c = GetParam();
    TempFolder dir;
    const std::string path = dir.File("huge.npc");
    {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, c.head.data(), c.head.size()), static_cast<ssize_t>(c.head.size()));
        ASSERT_EQ(::ftruncate(fd, k2GiB), 0);  // sparse: no disk space is used
        ::close(fd);
    }
    // In a child with a deadline: a hang fails the test instead of stopping the suite.
    const int outcome = RunInChild(
        [&] {
            ResetLargestAllocation();
            const int o = LoadOutcomeOf(path);
            // The record and the archive's buffer need far less than a megabyte here; the reader
            // may read straight into a text in chunks of 1 MiB, but never much more.
            return LargestAllocation() > (size_t{4} << 20) ? 10 + o : o;
        },
        20);
    ASSERT_NE(outcome, -1) << "loading the 2 GiB file took too long";
    ASSERT_LT(outcome, 10) << "a huge allocation while loading the 2 GiB file";
    EXPECT_EQ(outcome, c.outcome);
    if (c.outcome == loadedOk) {
        CNPC expected;
        {
            CMemFile mem(c.head + std::string(65536, '\0'));  // the file goes on with zeros
            CArchive ar(&mem, CArchive::load);
            expected.Serialize(ar);
        }
        CNPC loaded;
        LoadNpcFile(CPath::FromUtf8(path), loaded);
        EXPECT_TRUE(SameRecord(loaded, expected));
    }
}

std::string DefaultRecordBytes() {
    CNPC npc;
    return RecordBytes(npc);
}

INSTANTIATE_TEST_SUITE_P(Faults, TwoGiBFile,
                         ::testing::Values(BigFileCase{"AllZeros", "", loadedOk},
                                           BigFileCase{"ADefaultRecordFirst", DefaultRecordBytes(), loadedOk},
                                           // The first text announces 4 GiB - 1 bytes, more than the file holds.
                                           BigFileCase{"ATextLongerThanTheFile", std::string(7, '\xFF'),
                                                       endOfFileError},
                                           // The first text announces 2 GiB - 1 bytes, 7 more than the file holds.
                                           BigFileCase{"ATextJustLongerThanTheFile",
                                                       std::string("\xFF\xFF\xFF\xFF\xFF\xFF\x7F", 7), endOfFileError}),
                         [](const auto& info) { return std::string(info.param.label); });

// A file that is deleted or replaced once it is open is read to the end as it was when opened:
// the record is complete and never a mix of two files.
TEST(ChangingFiles, DeletedOrReplacedAfterOpenLoadsTheOpenedFile) {
    for (const bool bReplace : {false, true}) {
        TempFolder dir;
        const std::string path = dir.File("moving.npc");
        CNPC first;
        FillRecord(first, 50000, 'p');  // more than the archive's buffer
        WriteBytes(path, RecordBytes(first));

        CFile file(CPath::FromUtf8(path), CFile::modeRead);
        if (bReplace) {
            CNPC second;
            FillRecord(second, 50000, 'x');
            SaveNpcFile(CPath::FromUtf8(dir.File("other.npc")), second);
            ASSERT_EQ(::rename(dir.File("other.npc").c_str(), path.c_str()), 0);
        } else {
            ASSERT_EQ(::unlink(path.c_str()), 0);
        }
        CNPC loaded;
        CArchive ar(&file, CArchive::load);
        loaded.Serialize(ar);
        ar.Close();
        file.Close();
        EXPECT_TRUE(SameRecord(loaded, first)) << (bReplace ? "replaced" : "deleted");
    }
}

}  // namespace
