/*
 * Tests the run log. run_log's functions build fixed-column text lines from names, sizes and
 * moments, and from the loaded message table. RunLogFile writes those lines with CRLF endings,
 * either appending or starting anew. It gathers lines into blocks, and its write failures surface
 * as Exception. Names are escaped, so a name can neither break a line nor forge one.
 */
#include "app/core/logs/RunLogs.h"
#include "lang/TResourceStrings.h"
#include "platform/AtomicFile.h"
#include "platform/Exception.h"
#include "support/TempDir.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace kd;
using kd::test::TempDir;

namespace {

// One fixed moment, so the date and time columns can be compared as text.
TDateTime moment() {
    return encodeDateTime({2024, 3, 7, 9, 5, 0, 0});
}

TEST(RunLogLines, StoredFileLineKeepsItsColumns) {
    // Columns traced: the 11-character name is padded to 40 with 29 blanks, then come 8 blanks,
    // the size right-aligned in 10, 3 blanks, the second number in 10, then date and time each in
    // 10 after 2 blanks.
    const std::string line = run_log::storedFileLine("/data/a.txt", 1234, 567, moment());
    EXPECT_EQ(line, "/data/a.txt" + std::string(29, ' ') + std::string(8, ' ') + "      1234" +
                        "   " + "       567" + "  " + "  7.3.2024" + "  " + "   9:05:00");
}

TEST(RunLogLines, LongNameIsWrittenWholeThenTheBlanks) {
    const std::string name(45, 'n');
    // A 45-character name is longer than its 40-wide column. It is written whole with the 8 blanks
    // straight after, so every later column shifts right by 5.
    EXPECT_EQ(run_log::storedFileLine(name, 1, 1, moment()).substr(0, 53), name + "        ");
}

TEST(RunLogLines, PaddingCountsCharactersNotBytes) {
    // Four characters padded to width 6 get two blanks, though "žluť" takes more than four bytes.
    EXPECT_EQ(run_log::padRight("žluť", 6), "žluť  ");
}

TEST(RunLogLines, NamesArePaddedAsTheLogShowsThem) {
    // A line break, a legacy byte and a C1 control, each written as an escape.
    EXPECT_EQ(run_log::padRight("a\nb\xE9\xC2\x85", 16), "a\nb\xE9\xC2\x85  ");
    // Ten characters get one blank to reach 12, because the backslash counts as its two-character
    // escape.
    EXPECT_EQ(run_log::padRight("back\\slash", 12), "back\\slash ");
}

TEST(RunLogLines, SizesOverFourGigabytesDoNotWrap) {
    // The second size is one above the 32-bit range; both are printed whole. A moment of 0 is
    // accepted.
    const std::string line = run_log::storedFileLine("f", 5'000'000'000ull, 4'294'967'297ull, 0);
    EXPECT_NE(line.find("5000000000   4294967297"), std::string::npos);
}

TEST(RunLogLines, HeaderAndMessagesUseTheMessageTable) {
    // The expected texts come from the Czech table, so that language must be loaded first.
    ResourceStrings.LoadLanguage("CZ");
    EXPECT_EQ(run_log::headerLine("Mzdy", moment()),
              "Zálohování profilu \"Mzdy\" 7.3.2024 v 9:05:00");
    EXPECT_EQ(run_log::fileNotOpenedLine("/x"),
              "Soubor \"/x\",soubor nelze standartně otevřít, nebude zálohován");
    EXPECT_EQ(run_log::extractedFileLine("a"),
              "a" + std::string(39 + 7, ' ') + "přepisován zálohou");
    EXPECT_EQ(run_log::ruleLine(), std::string(36, '-'));
}

TEST(RunLogFile, AppendsOrStartsAnewWithCrLf) {
    TempDir dir;
    const std::string path = dir.write("log.txt", "old\r\n");
    RunLogFile log;
    // true appends after the existing "old" line; the later open with false truncates. A line
    // written while closed is dropped without an error.
    log.open(path, true);
    log.writeLine("one");
    log.close();
    EXPECT_EQ(readWholeFile(path), "old\r\none\r\n");
    log.open(path, false);
    log.writeLine("two");
    EXPECT_TRUE(log.close());
    EXPECT_EQ(readWholeFile(path), "two\r\n");
    log.writeLine("ignored while closed");
    EXPECT_EQ(readWholeFile(path), "two\r\n");
}

TEST(RunLogFile, NoNameCanForgeALine) {
    TempDir dir;
    const std::string path = dir.file("log.txt");
    RunLogFile log;
    log.open(path, false);
    // The name holds a CRLF and an escape sequence. Escaped, it stays inside one line, so the file
    // has exactly two line breaks.
    log.writeLine(run_log::fileNotOpenedLine("/x\r\nSoubor \"/y\" zálohován\x1B[2J"));
    log.writeLine(run_log::extractedFileLine("a\\nb\n", "obnoven"));
    EXPECT_TRUE(log.close());
    const std::string written = readWholeFile(path);
    // The first CRLF sits right at the first LF, so no bare LF comes before it.
    EXPECT_EQ(written.find("\r\n"), written.find('\n') - 1);
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 2) << written;
    EXPECT_NE(written.find("/x\\r\\nSoubor \"/y\" zálohován\\x1B[2J"), std::string::npos);
    // Escaped once, padded as shown: a name holding "\n" differs from one holding a break.
    EXPECT_NE(written.find("\r\na\\\\nb\\n" + std::string(33 + 7, ' ') + "obnoven\r\n"),
              std::string::npos)
        << written;
}

TEST(RunLogFile, MissingDirectoryAndFullDiskAreErrors) {
    RunLogFile log;
    // Opening inside a missing directory throws at once.
    EXPECT_THROW(log.open("/nonexistent-dir/Protokol.txt", true), Exception);
    log.open("/dev/full", true);
    // /dev/full opens but refuses writes. The first line goes out at once, so the error shows
    // immediately. Later lines wait in the buffer until flush() throws, and close() reports
    // failure by returning false instead of throwing.
    EXPECT_THROW(log.writeLine("the first line goes at once"), Exception);
    log.writeLine("later ones are gathered");
    EXPECT_THROW(log.flush(), Exception);
    log.writeLine("and written on close");
    EXPECT_FALSE(log.close());
}

TEST(RunLogFile, LinesAreWrittenInBlocksAndAllByCloseOrFlush) {
    TempDir dir;
    const std::string path = dir.file("log.txt");
    RunLogFile log;
    log.open(path, false);
    std::string expected;
    // A thousand lines fill more than one block, so part of them reaches the file before flush(),
    // always as a prefix of what was written.
    for (int i = 0; i < 1000; ++i) {
        const std::string line = "line " + std::to_string(i);
        log.writeLine(line);
        expected += line + "\r\n";
    }
    const std::string early = readWholeFile(path);
    EXPECT_GT(early.size(), 0u); // blocks went as they filled
    EXPECT_EQ(early, expected.substr(0, early.size()));
    log.flush();
    EXPECT_EQ(readWholeFile(path), expected);
    log.writeLine("last");
    {
        RunLogs logs;
        // The line still pending moves with the log and is written when RunLogs is destroyed at
        // the end of the block.
        logs.ProfileLogFile = std::move(log); // the moved log keeps its lines
    }                                         // and writes them when it goes
    EXPECT_EQ(readWholeFile(path), expected + "last\r\n");
}

} // namespace
