// Archives whose records lie (tests/tools/make_stored_archive.py): a restore takes
// every entry the directory holds, says in the profile's log and its closing box what
// was amiss and names each entry it could not restore, in the program's language,
// and never ends as complete while one was lost.
#include "TestPaths.h"
#include "app/support/RestoreFixture.h"

#include <gmock/gmock.h>

namespace kd::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

class RestoreDamagedArchiveTest : public RestoreFixture {
protected:
    // The profile's newest archive: entries d000/f0000N.txt holding "entry N\n".
    void archiveOf(const std::string& arguments) {
        ASSERT_EQ(0, runCommand("python3 " KORDYNE_TEST_DATA_DIR
                                "/../tools/make_stored_archive.py '" +
                                dir.file("target/Data1.zip") + "' " + arguments));
    }
    void restoreIn(const char* language) {
        dir.write("Nastaven.txt", std::string("LANGUAGE=") + language + "\r\n");
        addProfile();
        create();
    }
    std::string restored(int entry) {
        return read("src/d000/f0000" + std::to_string(entry) + ".txt");
    }
};

TEST_F(RestoreDamagedArchiveTest, AnEndRecordThatCountsTooFewRestoresEveryEntryAndSaysSo) {
    archiveOf("3 2"); // three entries, the end record counts two
    restoreIn("EN");
    EXPECT_EQ(restore.RestoreBackup(0), RunResult::Complete);
    EXPECT_EQ(restored(2), "entry 2\n");
    const std::string note = "The archive's end record gives 2 entries, its directory holds 3";
    EXPECT_THAT(read("Data.log"), HasSubstr(note));
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_THAT(ui.shown[0].text, StartsWith("The restore is finished."));
    EXPECT_THAT(ui.shown[0].text, HasSubstr(note));
}

TEST_F(RestoreDamagedArchiveTest, ARebuiltDirectoryIsSaidAndEachEntryNotRecoveredIsNamed) {
    // The directory's offset points past the end and the third local header is broken.
    archiveOf("5 -1 0 100000 2");
    restoreIn("CZ");
    EXPECT_EQ(restore.RestoreBackup(0), RunResult::Incomplete);
    EXPECT_EQ(restored(4), "entry 4\n");
    const std::string log = read("Data.log");
    EXPECT_THAT(log, HasSubstr("Adresář archivu je poškozený: seznam souborů byl sestaven z "
                               "lokálních hlaviček"));
    EXPECT_THAT(log, HasSubstr(run_log::padRight("d000/f00002.txt", 40) +
                               "       nelze obnovit: Na místě, kam ukazuje adresář archivu, "
                               "není lokální hlavička"));
    EXPECT_THAT(log, HasSubstr("Obnoveno souborů: 4, Nepodařilo se obnovit: 1"));
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_THAT(ui.shown[0].text, StartsWith("Obnova skončila, ale některé soubory obnovit nešlo."));

    // All five found: the directory was rebuilt all the same, and the run says so.
    archiveOf("5 -1 0 100000");
    EXPECT_EQ(restore.RestoreBackup(0), RunResult::Incomplete);
    EXPECT_TRUE(restore.LastOutcome().damaged);
    EXPECT_EQ(restore.LastOutcome().failed, 0);
}

TEST_F(RestoreDamagedArchiveTest, EntriesWithoutANameAreEachRefusedWithTheirReason) {
    ASSERT_EQ(0, runCommand("python3 - '" + dir.file("target/Data1.zip") + "' <<'EOF'\n" + R"py(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w") as z:
    z.writestr(zipfile.ZipInfo(""), "first")
    z.writestr(zipfile.ZipInfo(""), "second")
)py" + "EOF\n"));
    restoreIn("SK");
    EXPECT_EQ(restore.RestoreBackup(0), RunResult::Failed);
    EXPECT_EQ(restore.LastOutcome().failed, 2);
    const std::string line = run_log::padRight("(položka bez mena)", 40) +
                             "       nemožno obnoviť: Meno neoznačuje žiadny súbor ani adresár";
    const std::string log = read("Data.log");
    EXPECT_NE(log.find(line), log.rfind(line)); // twice
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_THAT(ui.shown[0].text, HasSubstr("(položka bez mena): Meno neoznačuje"));
}

TEST_F(RestoreDamagedArchiveTest, ReasonsOfEntriesWhoseSizesLieAreInTheProgramsLanguage) {
    // A deflated entry longer than its stated size, a stored one shorter.
    ASSERT_EQ(0, runCommand("python3 - '" + dir.file("target/Data1.zip") + "' <<'EOF'\n" + R"py(
import struct, sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w") as z:
    z.writestr("long.txt", "hello world\n" * 10, zipfile.ZIP_DEFLATED)
    z.writestr("short.txt", "abc")
data = bytearray(open(sys.argv[1], "rb").read())
for signature, size, name in ((b"PK\3\4", 22, 30), (b"PK\1\2", 24, 46)):
    at = data.find(signature)
    while at >= 0:
        long = data[at + name:at + name + 4] == b"long"
        struct.pack_into("<I", data, at + size, 20 if long else 10)
        at = data.find(signature, at + 4)
open(sys.argv[1], "wb").write(data)
)py" + "EOF\n"));
    restoreIn("CZ");
    EXPECT_EQ(restore.RestoreBackup(0), RunResult::Failed);
    const std::string log = read("Data.log");
    EXPECT_THAT(log, HasSubstr("Soubor je větší než jeho nekomprimovaná velikost!"));
    EXPECT_THAT(log, HasSubstr("Položka obsahuje 3 bajtů, nikoli 10"));
    EXPECT_THAT(log, Not(HasSubstr("larger")));
    EXPECT_THAT(log, Not(HasSubstr("holds")));
}

TEST_F(RestoreDamagedArchiveTest, TheCommandLineEndsWithStatusTwoOverARebuiltDirectory) {
    archiveOf("5 -1 0 100000");
    restoreIn("CZ");
    create({"O", "DATA"});
    state.FormActivate();
    EXPECT_EQ(state.ExitStatus, 2);
    EXPECT_EQ(restored(4), "entry 4\n");
}

} // namespace
} // namespace kd::test
