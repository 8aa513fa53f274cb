// A backup that updates its archive in place: what it says of a file it cannot read,
// of damaged entries it stores afresh, and of a directory it had to rebuild.
#include "ReadFailure.h"
#include "app/support/BackupRunFixture.h"
#include "zip/format/ZipRecords.h"

#include <fstream>

using namespace kd;
using namespace kd::test;

namespace {

// Every test starts from an archive the constructor's first run wrote, holding a.txt (5000 'a's)
// and b.txt, so each later run updates it in place.
class BackupRunUpdateTest : public BackupRunFixture {
protected:
    BackupRunUpdateTest() {
        file("a.txt", std::string(5000, 'a'), 1);
        file("b.txt", "the file b", 1);
        EXPECT_EQ(backup.RunBackup(profile, 0), RunResult::Complete);
    }
    std::string profileLog() { return readWholeFile(program + "/P.log"); }
    // True only when the line, ended by CRLF, appears in both the protocol and P.log.
    bool inBothLogs(const std::string& line) {
        return protocol().find(line + "\r\n") != std::string::npos &&
               profileLog().find(line + "\r\n") != std::string::npos;
    }
    std::string archiveBytes() { return readWholeFile(archive()); }
    // Truncates the archive and writes the given bytes, so a test can damage it on disk.
    void rewriteArchive(const std::string& bytes) {
        std::ofstream(archive(), std::ios::binary | std::ios::trunc) << bytes;
    }
};

TEST_F(BackupRunUpdateTest, AFileThatCannotBeReadKeepsItsEarlierCopyAndTheRestIsStored) {
    const std::string a = file("a.txt", "a changed");
    file("c.txt", "a new file");
    {
        // The block limits failing to this one run.
        FailingReads failing(a.c_str());
        EXPECT_EQ(backup.RunBackup(profile, 0), RunResult::Incomplete);
    }
    EXPECT_EQ(entries(archive()), (std::vector<std::string>{"a.txt", "b.txt", "c.txt"}));
    // a.txt keeps its earlier 5000 'a's, not the new text, while c.txt is still added.
    EXPECT_EQ(entryText(archive(), "a.txt"), std::string(5000, 'a'));
    EXPECT_TRUE(inBothLogs("Soubor \"" + a +
                           "\" nelze přečíst; v archivu zůstává jeho dřívější záloha "
                           "(chyba vstupu/výstupu)"))
        << protocol();
    EXPECT_EQ(protocol().find("nebude zálohován"), std::string::npos);
}

TEST_F(BackupRunUpdateTest, ADamagedEntryIsStoredAfreshAndNamedInBothLogs) {
    std::string bytes = archiveBytes();
    const auto* b = reinterpret_cast<const std::uint8_t*>(bytes.data());
    // A local header is 30 fixed bytes plus the name length at offset 26 and the extra length at
    // offset 28; for a.txt with no extra field that is 30 + 5 + 0 = 35.
    const std::size_t data = 30 + GetLE16(b + 26) + GetLE16(b + 28); // the first entry's
    // XOR with 0x55 changes the third byte of a.txt's compressed data, so its deflate stream no
    // longer decodes.
    bytes[data + 2] = static_cast<char>(bytes[data + 2] ^ 0x55);
    rewriteArchive(bytes);

    EXPECT_EQ(backup.RunBackup(profile, 0), RunResult::Incomplete);
    EXPECT_EQ(backup.lastOutcome().archiveFaults, 1u);
    // The entry is stored again from the unchanged file, so it reads as 5000 'a's once more.
    EXPECT_EQ(entryText(archive(), "a.txt"), std::string(5000, 'a'));
    // What the decoder found, in the program's language.
    EXPECT_TRUE(inBothLogs("Položka \"a.txt\" archivu \"" + archive() +
                           "\" byla poškozená (její data jsou poškozená: Poškozená komprimovaná "
                           "data: neúplný Huffmanův kód); je uložena znovu ze svého souboru"))
        << protocol();
    EXPECT_TRUE(inBothLogs(
        "Poškozených položek archivu nebo položek pod jiným heslem (jsou uvedeny v protokolu): 1"));

    // The archive is whole again: the next run has nothing to say.
    EXPECT_EQ(backup.RunBackup(profile, 0), RunResult::Complete);
}

TEST_F(BackupRunUpdateTest, ARebuiltDirectoryIsSaidAndASuccessfulRunNotCalledUnfinished) {
    // The central directory and end record lost: the entries are all there.
    std::string bytes = archiveBytes();
    const auto* b = reinterpret_cast<const std::uint8_t*>(bytes.data());
    // With no archive comment the end record is the last 22 bytes, and its offset 16 holds where
    // the central directory starts; cutting the file there keeps only the local entries.
    rewriteArchive(bytes.substr(0, GetLE32(b + bytes.size() - 22 + 16)));
    file("c.txt", "a new file");

    // A rebuilt directory is reported in both logs, yet the run counts as Complete.
    EXPECT_EQ(backup.RunBackup(profile, 0), RunResult::Complete);
    EXPECT_EQ(entries(archive()), (std::vector<std::string>{"a.txt", "b.txt", "c.txt"}));
    EXPECT_TRUE(inBothLogs("Archiv \"" + archive() +
                           "\" nemá na konci svůj adresář (je neúplný nebo poškozený); adresář "
                           "se sestaví z jeho položek."))
        << protocol();
    EXPECT_TRUE(inBothLogs("Archiv \"" + archive() + "\" je zapsán znovu, celý i s adresářem."));
    EXPECT_EQ(protocol().find("Zálohování nedokončeno"), std::string::npos);
}

} // namespace
