// The settings store over a real hive file in a fresh temporary folder.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "support/system.h"
#include "settings/regsettings.h"

namespace fs = std::filesystem;

namespace {

// The store and the raw helpers must use the same path. The first test repeats it in the hive's
// bracketed form, so change both together.
const char kKey[] = "Software\\Ostrevan\\Duskwire\\Folkrin";

// Gives each test its own folder and points FOLKRIN_REGISTRY at a hive file inside it, so no test
// sees another's values. RawSet and RawGet go around CRegSettings to the registry calls, which
// lets tests plant values the store would not write itself and check the exact bytes it did write.
class RegSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The value is copied at once because the pointer from getenv may stop being valid when
        // the environment is changed below.
        if (const char* old = std::getenv("FOLKRIN_REGISTRY")) oldEnv = old;
        dir = test_system::MakeTempFolder("folkrin-settings-");
        // Only the path is set here; the file does not exist until something creates a key.
        hive = dir / "registry.reg";
        test_system::SetEnv("FOLKRIN_REGISTRY", hive.string().c_str());
    }
    void TearDown() override {
        // The variable goes back to its earlier state before the next test; a null pointer is
        // passed when it had no value.
        test_system::SetEnv("FOLKRIN_REGISTRY", oldEnv ? oldEnv->c_str() : nullptr);
        fs::remove_all(dir);
    }
    std::string HiveText() {
        // Binary mode keeps the bytes as they are on disk, with no line end conversion.
        std::ifstream in(hive, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // Raw access to the store's key, as another program would see it.
    void RawSet(const char* name, DWORD type, const std::string& data) {
        HKEY h = nullptr;
        ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, kKey, &h), ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueExA(h, name, 0, type, reinterpret_cast<const BYTE*>(data.data()),
                                 static_cast<DWORD>(data.size())),
                  ERROR_SUCCESS);
        RegCloseKey(h);
    }
    // EXPECT is used because ASSERT is only allowed in functions that return void. The size goes
    // in as the buffer's capacity and comes back as the stored length, so the result has the exact
    // bytes, including any final zero.
    std::string RawGet(const char* name, DWORD& type) {
        HKEY h = nullptr;
        EXPECT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, kKey, &h), ERROR_SUCCESS);
        std::string buf(8192, '\0');
        DWORD size = static_cast<DWORD>(buf.size());
        EXPECT_EQ(RegQueryValueExA(h, name, nullptr, &type, reinterpret_cast<BYTE*>(buf.data()), &size), ERROR_SUCCESS);
        RegCloseKey(h);
        buf.resize(size);
        return buf;
    }
    fs::path dir;
    fs::path hive;
    // Empty when the variable was not set at all, which differs from being set to an empty text.
    std::optional<std::string> oldEnv;
};

TEST_F(RegSettingsTest, ConstructingTheStoreCreatesTheKeyPath) {
    EXPECT_FALSE(fs::exists(hive));
    CRegSettings settings(kKey, HKEY_CURRENT_USER);
    HKEY h = nullptr;
    // RegOpenKeyA does not create a missing key, unlike RegCreateKeyA, so success proves that the
    // constructor made it.
    EXPECT_EQ(RegOpenKeyA(HKEY_CURRENT_USER, kKey, &h), ERROR_SUCCESS);
    RegCloseKey(h);
    // The text is already in the file while the store is still alive, so nothing waits for the
    // destructor.
    EXPECT_NE(HiveText().find("[HKEY_CURRENT_USER\\Software\\Ostrevan\\Duskwire\\Folkrin]"), std::string::npos);
}

TEST_F(RegSettingsTest, APointWithOnlyItsXIsMissingAndReadsAsOrigin) {
    CRegSettings settings(kKey, nullptr);  // a null root is the current user's
    // A point is kept as two numbers, name:X and name:Y, so half of one can be written by hand.
    ASSERT_TRUE(settings.WriteInt("Main:X", 300));
    // Starts away from zero to show that a failed read clears both coordinates and does not return
    // the 300 that was found.
    POINT pt{7, 7};
    EXPECT_FALSE(settings.ReadPoint("Main", pt));
    EXPECT_EQ(pt.x, 0);
    EXPECT_EQ(pt.y, 0);
    ASSERT_TRUE(settings.WriteInt("Other:Y", 1));
    EXPECT_FALSE(settings.ReadPoint("Other", pt));
    EXPECT_EQ(pt.x, 0);
    EXPECT_EQ(pt.y, 0);
}

TEST_F(RegSettingsTest, ANegativePointIsStoredAsItsThirtyTwoBitPattern) {
    CRegSettings settings(kKey, HKEY_CURRENT_USER);
    ASSERT_TRUE(settings.WritePoint("Main", POINT{-8, 20}));
    DWORD type = 0;
    // -8 is 0xFFFFFFF8, stored low byte first. The explicit length of 4 matters for the Y value
    // below, whose zero bytes would otherwise end the string early.
    EXPECT_EQ(RawGet("Main:X", type), std::string("\xf8\xff\xff\xff", 4));
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(RawGet("Main:Y", type), std::string("\x14\0\0\0", 4));
    POINT pt;
    ASSERT_TRUE(settings.ReadPoint("Main", pt));
    EXPECT_EQ(pt.x, -8);
    EXPECT_EQ(pt.y, 20);
    // Another store on the same key (the next run) reads the same.
    CRegSettings later(kKey, HKEY_CURRENT_USER);
    ASSERT_TRUE(later.ReadPoint("Main", pt));
    EXPECT_EQ(pt.x, -8);
}

TEST_F(RegSettingsTest, TextsUpTo4095CharactersFit) {
    CRegSettings settings(kKey, HKEY_CURRENT_USER);
    CString out = "old";
    // The write succeeds, but 4096 characters plus the closing zero are 4097 bytes, one more than
    // the read takes. The read then fails and empties the output instead of returning a shortened
    // text.
    ASSERT_TRUE(settings.WriteString("Long", std::string(4096, 'x')));
    EXPECT_FALSE(settings.ReadString("Long", out));
    EXPECT_EQ(out, "");
    // 4095 characters and the zero make exactly 4096 bytes.
    ASSERT_TRUE(settings.WriteString("Fits", std::string(4095, 'y')));
    ASSERT_TRUE(settings.ReadString("Fits", out));
    EXPECT_EQ(out, std::string(4095, 'y'));
    // A text without a terminating zero that fills the buffer exactly stays within it.
    RawSet("Unterminated", REG_SZ, std::string(4096, 'z'));
    ASSERT_TRUE(settings.ReadString("Unterminated", out));
    EXPECT_EQ(out, std::string(4096, 'z'));
    // The text ends at the first zero byte.
    RawSet("Zero", REG_SZ, std::string("ab\0cd\0", 6));
    ASSERT_TRUE(settings.ReadString("Zero", out));
    EXPECT_EQ(out, "ab");
}

TEST_F(RegSettingsTest, AnEmptyTextIsOneZeroByte) {
    CRegSettings settings(kKey, HKEY_CURRENT_USER);
    ASSERT_TRUE(settings.WriteString("NPC Save Dir", ""));
    DWORD type = 0;
    // The terminating zero is stored as well, so an empty text is a value of length 1 and reads
    // back with success, unlike a missing one.
    EXPECT_EQ(RawGet("NPC Save Dir", type), std::string("\0", 1));
    EXPECT_EQ(type, REG_SZ);
    CString out = "old";
    EXPECT_TRUE(settings.ReadString("NPC Save Dir", out));
    EXPECT_EQ(out, "");
    ASSERT_TRUE(settings.WriteString("NPC Save Dir", CString("/home/gm/chars/")));
    ASSERT_TRUE(settings.ReadString("NPC Save Dir", out));
    EXPECT_EQ(out, "/home/gm/chars/");
}

TEST_F(RegSettingsTest, NumberReadsTakeAnyValueThatFitsInFourBytes) {
    CRegSettings settings(kKey, HKEY_CURRENT_USER);
    ASSERT_TRUE(settings.WriteString("Tiny", "abc"));  // a REG_SZ of exactly four bytes
    int n = 0;
    ASSERT_TRUE(settings.ReadInt("Tiny", n));
    // The bytes 61 62 63 00 read low byte first. The stored type is not checked, only the size.
    EXPECT_EQ(n, 0x00636261);
    DWORD d = 0;
    ASSERT_TRUE(settings.ReadDWord("Tiny", d));
    EXPECT_EQ(d, 0x00636261u);
    // Four characters and the zero are five bytes, too many for a number, so the read fails and
    // sets the output to 0.
    ASSERT_TRUE(settings.WriteString("Five", "abcd"));
    n = 5;
    EXPECT_FALSE(settings.ReadInt("Five", n));
    EXPECT_EQ(n, 0);
    n = 5;
    EXPECT_FALSE(settings.ReadInt("Missing", n));
    EXPECT_EQ(n, 0);
    d = 5;
    EXPECT_FALSE(settings.ReadDWord("Missing", d));
    EXPECT_EQ(d, 0u);
    RawSet("Two", REG_BINARY, "\x01\x02");  // shorter values leave the rest zero
    ASSERT_TRUE(settings.ReadInt("Two", n));
    // The two bytes 01 02 fill the low half, giving 0x0201.
    EXPECT_EQ(n, 0x0201);
    ASSERT_TRUE(settings.WriteInt("Negative", -2));
    ASSERT_TRUE(settings.ReadDWord("Negative", d));
    // Signed and unsigned calls share the same four bytes: -2 comes back as 0xFFFFFFFE.
    EXPECT_EQ(d, 0xFFFFFFFEu);
    ASSERT_TRUE(settings.WriteDWord("Big", 0x80000000u));
    ASSERT_TRUE(settings.ReadInt("Big", n));
    EXPECT_EQ(n, static_cast<int>(0x80000000u));
}

TEST_F(RegSettingsTest, AStoreThatCouldNotOpenFailsEveryCallQuietly) {
    // The hive would have to live below a regular file: the key cannot be created.
    std::ofstream(dir / "file") << "x";
    test_system::SetEnv("FOLKRIN_REGISTRY", (dir / "file" / "registry.reg").string().c_str());
    // The constructor has no result to return, so a failed open shows only in the calls that
    // follow: reads return false and clear their output, writes return false.
    CRegSettings settings(kKey, HKEY_CURRENT_USER);
    POINT pt{1, 1};
    EXPECT_FALSE(settings.ReadPoint("Main", pt));
    EXPECT_EQ(pt.x, 0);
    CString s = "x";
    EXPECT_FALSE(settings.ReadString("NPC Save Dir", s));
    EXPECT_EQ(s, "");
    int n = 3;
    EXPECT_FALSE(settings.ReadInt("A", n));
    EXPECT_EQ(n, 0);
    EXPECT_FALSE(settings.WritePoint("Main", POINT{1, 2}));
    EXPECT_FALSE(settings.WriteString("NPC Save Dir", "/x/"));
    EXPECT_FALSE(settings.WriteDWord("D", 1));
    EXPECT_FALSE(settings.Open());
    // Once the hive can be had, SetKey opens a key after all.
    test_system::SetEnv("FOLKRIN_REGISTRY", hive.string().c_str());
    // The hive path is looked up again when a key is opened, so the changed variable takes effect
    // on an existing object.
    EXPECT_TRUE(settings.SetKey("Software\\Other", nullptr));
    EXPECT_TRUE(settings.WriteInt("A", 4));
    EXPECT_TRUE(settings.ReadInt("A", n));
    EXPECT_EQ(n, 4);
}

TEST_F(RegSettingsTest, SetKeyMovesTheStore) {
    CRegSettings settings(kKey, HKEY_CURRENT_USER);
    ASSERT_TRUE(settings.WriteInt("Where", 1));
    ASSERT_TRUE(settings.SetKey("Software\\Ostrevan\\Elsewhere", HKEY_CURRENT_USER));
    int n = 9;
    // The new key starts without the old value, and the failed read also resets n.
    EXPECT_FALSE(settings.ReadInt("Where", n));
    ASSERT_TRUE(settings.WriteInt("Where", 2));
    ASSERT_TRUE(settings.SetKey(kKey, nullptr));
    ASSERT_TRUE(settings.ReadInt("Where", n));
    // The value under the first key was neither moved nor overwritten by the 2 written elsewhere.
    EXPECT_EQ(n, 1);
}

TEST_F(RegSettingsTest, TwoRunningProgramsSavingTheirSettingsLoseNeither) {
#ifdef _WIN32
    GTEST_SKIP() << "fork is POSIX (the lock itself: Replace.ALockHeldThroughAnotherOpeningIsNotTakenUntilItIsGiven)";
#else
    { CRegSettings create(kKey, HKEY_CURRENT_USER); }
    pid_t kids[2];
    // Two processes write different names into the same hive file. If one saved from an outdated
    // copy of the file, the other's latest values would vanish.
    for (int k = 0; k < 2; ++k) {
        kids[k] = ::fork();
        ASSERT_GE(kids[k], 0);
        // The child opens its own store and must leave through _exit, or it would go on running
        // the parent's tests and remove the shared folder in TearDown.
        if (kids[k] == 0) {
            CRegSettings settings(kKey, HKEY_CURRENT_USER);
            bool ok = true;
            for (int i = 0; i < 25; ++i) {
                // The call stands before && ok so that it runs even after an earlier failure.
                ok = settings.WritePoint(k == 0 ? "Main" : "Edit NPC", POINT{i, -i}) && ok;
                ok = settings.WriteString(k == 0 ? "NPC Save Dir" : "Other Dir", std::to_string(i)) && ok;
            }
            ::_exit(ok ? 0 : 1);
        }
    }
    for (pid_t kid : kids) {
        int status = 0;
        ASSERT_EQ(::waitpid(kid, &status, 0), kid);
        // A child that was killed by a signal has no exit status, so WIFEXITED is tested first.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    CRegSettings settings(kKey, HKEY_CURRENT_USER);
    POINT main;
    POINT edit;
    ASSERT_TRUE(settings.ReadPoint("Main", main));
    ASSERT_TRUE(settings.ReadPoint("Edit NPC", edit));
    // The last of the 25 rounds writes i = 24, so 24 and -24 must survive from both processes.
    EXPECT_EQ(main.x, 24);
    EXPECT_EQ(main.y, -24);
    EXPECT_EQ(edit.x, 24);
    CString a;
    CString b;
    ASSERT_TRUE(settings.ReadString("NPC Save Dir", a));
    ASSERT_TRUE(settings.ReadString("Other Dir", b));
    EXPECT_EQ(a, "24");
    EXPECT_EQ(b, "24");
#endif
}

TEST_F(RegSettingsTest, ACorruptHiveDoesNotStopTheStoreAndIsKept) {
    std::ofstream(hive) << "garbage\x01\x02 that is no hive";
    CRegSettings settings(kKey, HKEY_CURRENT_USER);
    POINT pt;
    // Writing works in spite of the unreadable file, and the value can be read back.
    ASSERT_TRUE(settings.WritePoint("Main", POINT{3, 4}));
    ASSERT_TRUE(settings.ReadPoint("Main", pt));
    EXPECT_EQ(pt.x, 3);
    int kept = 0;
    for (const auto& e : fs::directory_iterator(dir)) {
        // find returning 0 means that the name starts with this text. The damaged file is kept
        // under such a name, and exactly one copy is expected.
        if (e.path().filename().string().find("registry.reg.corrupt-") == 0) ++kept;
    }
    EXPECT_EQ(kept, 1);
}

}  // namespace
