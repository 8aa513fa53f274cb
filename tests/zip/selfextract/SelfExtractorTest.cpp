// Self-extracting archives: what the writer assembles passes every ZIP tool, and the
// stub program extracts it.
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

#include "TestPaths.h"
#include "platform/FileStream.h"
#include "support/Unreadable.h"
#include "zip/selfextract/TSFXConfig.h"
#include "zip/support/ZipReaderTestSupport.h"
#include "zip/support/ZipWriterTestSupport.h"

using namespace kd;

namespace {

// The stub is looked for under the build directory; each test that makes an executable from it
// depends on it being there, and SetUp stops at once when it is not.
const std::string kStub = std::string(KORDYNE_BUILD_DIR) + "/app/SfxStub.bin";

// Each test gets a fresh temporary directory t holding the source tree, a writer bench over t, and
// expected, which maps every entry name to the file written for it, or to "" for a directory
// entry.
class SelfExtractor : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists(kStub)) << "build the SfxStub target first";
        // A large text that compresses, an empty file, random bytes that do not, a file two
        // directories deep, and non-ASCII names in a non-ASCII directory.
        const std::vector<std::pair<std::string, std::string>> files = {
            {"text.txt", std::string(20000, 't')},
            {"empty.txt", ""},
            {"random.bin", test::randomBytes(100000, 5)},
            {"sub/deeper/c.txt", "ccc"},
            {"čeština/žluťoučký kůň.txt", "úpěl ďábelské ódy"},
        };
        for (const auto& [name, bytes] : files)
            expected[name] = t.write("tree/" + name, bytes);
        // Directories get entries of their own through SetAddDirEntriesOnRecurse, so a fresh
        // fixture expects 5 files and 3 directories, 8 entries.
        for (const char* dir : {"sub/", "sub/deeper/", "čeština/"})
            expected[dir] = "";
        // Names are taken relative to tree, so the archive holds "sub/deeper/c.txt" and extracting
        // into dest rebuilds the tree as diff -r compares it.
        bench.zip.SetRootDir(t.file("tree"));
        bench.zip.SetRelativePaths(true);
        bench.zip.SetAddDirEntriesOnRecurse(true);
    }

    // Zips the tree into out.zip and makes out.exe of it.
    std::string build(TSFXConfig& config, const std::string& password = "") {
        bench.zip.SetPassword(password);
        // The count must match expected, 8 here or more after a test adds names, directories
        // included.
        EXPECT_EQ(bench.add({"*.*"}), static_cast<int>(expected.size()));
        // BuildConfigBlock must come before ConfigBlock and ConfigBlockSize are read.
        config.BuildConfigBlock();
        EXPECT_EQ(bench.zip.WriteSelfExtractor(kStub, bench.archive, config.ConfigBlock(),
                                               config.ConfigBlockSize()),
                  0);
        // The executable takes the archive's name with .exe; the refusal test checks that no
        // cut.exe or moved.exe appears.
        return t.file("out.exe");
    }

    // Runs the command in t's directory with the given standard input.
    int run(const std::string& command, std::string* output = nullptr,
            const std::string& input = "") {
        // Input goes through a file even when empty, so the stub never reads a terminal; the run
        // with no destination counts on that to fall back on the default path.
        const std::string in = t.write("stdin.txt", input);
        // Relative destinations such as dest, and the tree that diff reads, resolve inside t.
        return test::runCommand("cd '" + t.path() + "' && " + command + " < '" + in + "'", output);
    }

    bool sameTree(const std::string& dir) {
        std::string out;
        // Exit status 0 and no output mean the same names and the same bytes; the output is kept
        // so that a failure shows the differences.
        const bool same = run("diff -r tree '" + dir + "'", &out) == 0;
        EXPECT_EQ(out, "");
        return same;
    }

    test::TempDir t;
    // Members are built in declaration order, so t exists before bench takes it.
    test::WriterBench bench{t};
    std::map<std::string, std::string> expected;
};

TEST_F(SelfExtractor, ArchiveBehindStubAndBlockPassesEveryTool) {
    TSFXConfig config;
    const std::string exe = build(config);
    const std::string zipBytes = test::fileBytes(bench.archive);
    const std::string exeBytes = test::fileBytes(exe);
    const std::string stubBytes = test::fileBytes(kStub);
    const std::string block(reinterpret_cast<const char*>(config.ConfigBlock()),
                            config.ConfigBlockSize());
    // The executable is the stub, then the block, then the archive's bytes, with nothing between
    // or after them.
    EXPECT_EQ(exeBytes.substr(0, stubBytes.size()), stubBytes);
    EXPECT_EQ(exeBytes.substr(stubBytes.size(), block.size()), block);
    EXPECT_EQ(exeBytes.size(), stubBytes.size() + block.size() + zipBytes.size());

    // As the archive, the owner's alone, and the owner may run it.
    struct stat st {};
    ASSERT_EQ(::stat(exe.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    test::expectToolsAccept(exe);
    EXPECT_EQ(test::zipfileMismatches(exe, expected), "");
    std::string out;
    EXPECT_EQ(test::runCommand("unzip -tq '" + exe + "'", &out), 0);
    // unzip warns of extra bytes when the archive's offsets still count from the start of the zip
    // rather than of the executable; no warning means they were moved by the size of stub plus
    // block.
    EXPECT_EQ(out.find("extra bytes"), std::string::npos) << out; // offsets need no fixing
    TZipReader reader;
    reader.SetZipName(exe);
    reader.OpenAndReadDirectory();
    EXPECT_EQ(reader.GetEntryCount(), static_cast<int>(expected.size()));
    // Writing the executable reads the archive but leaves it as it was.
    EXPECT_EQ(test::fileBytes(bench.archive), zipBytes); // the ".zip" is untouched
}

TEST_F(SelfExtractor, RunningItExtractsTheTree) {
    TSFXConfig config;
    config.SetCaption("Záloha dokumentů");
    config.SetInfoTitle("Kordyne - automatické zálohování");
    // Relative, as the run starts in t: the block holds at most 255 bytes of a path, which
    // an absolute one below a long temporary directory would pass.
    config.SetDefaultPath("default");
    const std::string exe = build(config);
    std::string out;
    EXPECT_EQ(run("'" + exe + "' -y dest", &out), 0) << out;
    EXPECT_NE(out.find("Záloha dokumentů\n================"), std::string::npos) << out;
    EXPECT_NE(out.find("Kordyne - automatické zálohování"), std::string::npos);
    EXPECT_TRUE(sameTree("dest"));

    // No destination given and no terminal to ask on: the default path.
    EXPECT_EQ(run("'" + exe + "'", &out), 0) << out;
    EXPECT_TRUE(sameTree("default"));
}

TEST_F(SelfExtractor, LinuxNamesComeOutWholeAndAreShownEscaped) {
    // A raw byte that is not UTF-8, a terminal escape sequence and a backslash.
    for (const std::string name : {"names/a\xE9.txt", "names/\x1B[2J.txt", "names/back\\slash"})
        expected[name] = t.write("tree/" + name, name);
    expected["names/"] = "";
    TSFXConfig config;
    const std::string exe = build(config);
    std::string out;
    EXPECT_EQ(run("'" + exe + "' -y dest", &out), 0) << out;
    // Extraction keeps each name byte for byte, so diff finds the same files.
    EXPECT_TRUE(sameTree("dest"));
    std::string listed;
    EXPECT_EQ(run("'" + exe + "' -l", &listed), 0) << listed;
    for (const std::string& shown : {out, listed}) {
        EXPECT_EQ(shown.find('\x1B'), std::string::npos) << shown; // no terminal control
        // Shown forms: a byte that cannot be printed as \xHH and a backslash doubled, both in the
        // extraction messages and in the -l listing.
        for (const char* name : {"names/a\\xE9.txt", "names/\\x1B[2J.txt", "names/back\\\\slash"})
            EXPECT_NE(shown.find(name), std::string::npos) << name << " in " << shown;
    }
}

TEST_F(SelfExtractor, EncryptedArchiveTakesThePasswordFromArgumentOrInput) {
    TSFXConfig config;
    const std::string exe = build(config, "tajné heslo");
    test::expectToolsAccept(exe, "tajné heslo");
    std::string out;
    EXPECT_EQ(run("'" + exe + "' -p 'tajné heslo' -y dest", &out), 0) << out;
    EXPECT_TRUE(sameTree("dest"));
    // Without -p the password is read from input, one line ending in a newline.
    EXPECT_EQ(run("'" + exe + "' piped", &out, "tajné heslo\n"), 0) << out;
    EXPECT_TRUE(sameTree("piped"));

    // A wrong password fails with status 1, and nothing is written into the destination.
    EXPECT_EQ(run("'" + exe + "' -p wrong wrong", &out), 1) << out;
    EXPECT_FALSE(std::filesystem::exists(t.file("wrong/text.txt")));
}

TEST_F(SelfExtractor, OverwriteModeAndUserOptionsOfTheBlock) {
    TSFXConfig config;
    config.SetOverwriteMode(TsfxOverwriteMode::omNever);
    config.SetDefaultPath("dest");
    const std::string exe = build(config);
    // dest/text.txt exists before the run, so omNever must keep it.
    t.write("dest/text.txt", "mine");
    std::string out;
    // The file kept is one not extracted.
    EXPECT_EQ(run("'" + exe + "'", &out), 1) << out;
    EXPECT_EQ(test::fileBytes(t.file("dest/text.txt")), "mine");
    EXPECT_EQ(test::fileBytes(t.file("dest/sub/deeper/c.txt")), "ccc");
    // The block does not let the user change the mode or choose files.
    EXPECT_EQ(run("'" + exe + "' -o always", &out), 2) << out;
    EXPECT_EQ(run("'" + exe + "' -f '*.bin'", &out), 2) << out;
    EXPECT_EQ(run("'" + exe + "' --help", &out), 0);
    EXPECT_EQ(out.find("--overwrite"), std::string::npos) << out;
    EXPECT_EQ(test::fileBytes(t.file("dest/text.txt")), "mine");

    // It does here: the user's choices hold.
    config.SetUserCanChangeOverwrite(true);
    config.SetUserCanChooseFiles(true);
    config.SetCmdLine("touch ran-in-here");
    config.BuildConfigBlock();
    // The same archive is turned into out.exe again with the new block, replacing the executable
    // made above.
    ASSERT_EQ(bench.zip.WriteSelfExtractor(kStub, bench.archive, config.ConfigBlock(),
                                           config.ConfigBlockSize()),
              0);
    // Patterns are separated by ';', and always replaces the "mine" written earlier.
    EXPECT_EQ(run("'" + exe + "' -o always -f '*.txt;*.bin'", &out), 0) << out;
    EXPECT_EQ(test::fileBytes(t.file("dest/text.txt")), std::string(20000, 't'));
    // The block's command runs inside the destination.
    EXPECT_TRUE(std::filesystem::exists(t.file("dest/ran-in-here")));
    EXPECT_EQ(run("'" + exe + "' -n other", &out), 2) << out; // the command must run
}

// The environment's language, whatever the test's own environment says.
std::string in(const std::string& lang) {
    // Clearing LANGUAGE, LC_ALL and LC_MESSAGES leaves LANG to choose, unless the text passed in
    // adds more variables, as the German entry below does with LANGUAGE; the trailing space lets
    // the command follow.
    return "env -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG=" + lang + " ";
}

// Files are counted, not directories; files not extracted are counted and named with
// their reason, in the user's language, and the exit status says whether all came out.
TEST_F(SelfExtractor, SaysInTheUsersLanguageWhatWasAndWasNotExtracted) {
    TSFXConfig config;
    config.SetUserCanChangeOverwrite(true);
    const std::string exe = "'" + build(config, "heslo") + "'";
    std::string out;
    // 5 files are counted; the three directories are not.
    EXPECT_EQ(run(in("C") + exe + " -p heslo -y dest", &out), 0) << out;
    EXPECT_NE(out.find("Files extracted to dest: 5\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("not extracted"), std::string::npos) << out;

    const struct {
        const char* environment;
        const char* counts;
        const char* failure;
    } languages[] = {
        {"en_GB.UTF-8", "Files extracted to wrong: 0\nFiles not extracted: 5 (",
         "Not extracted: sub/deeper/c.txt: Wrong password\n"},
        {"cs_CZ.UTF-8", "Soubory rozbalené do wrong: 0\nSoubory, které nebyly rozbaleny: 5 (",
         "Nerozbaleno: sub/deeper/c.txt: Chybné heslo\n"},
        {"de_DE.UTF-8 LANGUAGE=fr:sk",
         "Súbory rozbalené do wrong: 0\nSúbory, ktoré neboli "
         "rozbalené: 5 (",
         "Nerozbalené: sub/deeper/c.txt: Nesprávne heslo\n"},
    };
    for (const auto& language : languages) {
        SCOPED_TRACE(language.environment);
        out.clear();
        // With a wrong password nothing comes out, each of the 5 files is counted as not
        // extracted, and the status is 1.
        EXPECT_EQ(run(in(language.environment) + exe + " -p wrong -y wrong", &out), 1);
        EXPECT_NE(out.find(language.counts), std::string::npos) << out;
        EXPECT_NE(out.find(language.failure), std::string::npos) << out;
    }

    // Files kept by the overwrite mode, or by the answer "no", were not extracted.
    t.write("dest/text.txt", "mine");
    out.clear();
    // dest was filled by the first run, so never keeps all 5 files.
    EXPECT_EQ(run(in("en_US.UTF-8") + exe + " -p heslo -o never -y dest", &out), 1);
    EXPECT_NE(out.find("Not extracted: text.txt: the file exists and was kept as it is\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("Files extracted to dest: 0\nFiles not extracted: 5 ("), std::string::npos)
        << out;
    out.clear();
    // The first file asked about is refused with "n", and "v" answers for the rest, so 4 come out
    // and text.txt, which held "mine", is replaced.
    EXPECT_EQ(run(in("cs_CZ.UTF-8") + exe + " -p heslo -o ask -y dest", &out, "n\nv\n"), 1);
    EXPECT_NE(out.find("Soubory rozbalené do dest: 4\nSoubory, které nebyly rozbaleny: 1 ("),
              std::string::npos)
        << out;
    EXPECT_NE(out.find(": soubor už existuje a zůstal, jak byl\n"), std::string::npos) << out;
    EXPECT_TRUE(test::fileBytes(t.file("dest/text.txt")) == std::string(20000, 't')); // "v": all
}

// A destination that cannot be made is told with the system's reason.
TEST_F(SelfExtractor, ADestinationThatCannotBeMadeSaysWhy) {
    TSFXConfig config;
    const std::string exe = build(config);
    // locked cannot take new entries, so no directory can be made below it.
    ASSERT_EQ(::mkdir(t.file("locked").c_str(), 0555), 0);
    std::string command = in("sk_SK.UTF-8");
    // The command is built from the words withoutPermissionOverride returns, each quoted.
    for (const std::string& word : test::withoutPermissionOverride(exe))
        command += "'" + word + "' ";
    std::string out;
    EXPECT_EQ(run(command + "-y locked/new/dir", &out), 1);
    // The message names the first directory that could not be made, locked/new, rather than the
    // whole path, with the system's reason in Slovak.
    EXPECT_NE(out.find("Nie je možné vytvoriť adresár locked/new: prístup zamietnutý"),
              std::string::npos)
        << out;
    t.write("file", "");
    // A file in the way gives the reason that it is not a directory.
    EXPECT_EQ(run(command + "-y file/dir", &out), 1);
    EXPECT_NE(out.find("Nie je možné vytvoriť adresár file: nie je to adresár"), std::string::npos)
        << out;
}

TEST_F(SelfExtractor, MissingStubLeavesTheZipIntact) {
    TSFXConfig config;
    bench.add({"*.*"});
    const std::string zipBytes = test::fileBytes(bench.archive);
    config.BuildConfigBlock();
    EXPECT_THROW(bench.zip.WriteSelfExtractor(t.file("SfxStub.bin"), bench.archive,
                                              config.ConfigBlock(), config.ConfigBlockSize()),
                 EFOpenError);
    // The failed attempt leaves the archive as it was and no executable beside it.
    EXPECT_EQ(test::fileBytes(bench.archive), zipBytes);
    EXPECT_EQ(test::filesIn(t.path()), std::vector<std::string>{"out.zip"});
    EXPECT_EQ(bench.zip.WriteSelfExtractor("", bench.archive, nullptr, 0), 0);
}

TEST_F(SelfExtractor, FilesListGoesIntoTheExecutableOnly) {
    bench.add({"text.txt"});
    const std::string zipBytes = test::fileBytes(bench.archive);
    // Files in the list go only into the executable: out.zip still holds text.txt alone, and
    // ZipName still names it.
    bench.zip.SetFilesList({"random.bin", "sub/deeper/c.txt"});
    EXPECT_EQ(bench.zip.WriteSelfExtractor(kStub, bench.archive, nullptr, 0), 2);
    EXPECT_EQ(test::fileBytes(bench.archive), zipBytes);
    EXPECT_EQ(bench.zip.ZipName(), bench.archive);
    EXPECT_EQ(test::filesIn(t.path()), (std::vector<std::string>{"out.exe", "out.zip"}));
    const std::string exe = t.file("out.exe");
    EXPECT_EQ(test::zipfileMismatches(exe, {{"text.txt", expected["text.txt"]},
                                            {"random.bin", expected["random.bin"]},
                                            {"sub/deeper/c.txt", expected["sub/deeper/c.txt"]}}),
              "");

    // Made again from the executable itself: the old stub does not stay inside.
    TSFXConfig config;
    config.BuildConfigBlock();
    // The executable was made with an empty block, so its size is the stub plus the archive.
    const auto before = std::filesystem::file_size(exe);
    EXPECT_EQ(
        bench.zip.WriteSelfExtractor(kStub, exe, config.ConfigBlock(), config.ConfigBlockSize()),
        0);
    // The size grows by exactly the block's, stub plus block plus archive, so the first stub was
    // taken off the archive rather than kept inside the new executable.
    EXPECT_EQ(std::filesystem::file_size(exe), before + config.ConfigBlockSize());
    test::expectToolsAccept(exe);
}

TEST_F(SelfExtractor, RefusesWhatCannotBecomeOneExecutable) {
    TSFXConfig config;
    config.BuildConfigBlock();
    bench.add({"*.*"});
    std::string bytes = test::fileBytes(bench.archive);
    // Without a comment the end record is the last 22 bytes, so cutting 30 takes all of it.
    t.write("cut.zip", bytes.substr(0, bytes.size() - 30)); // no end record
    EXPECT_THROW(bench.zip.WriteSelfExtractor(kStub, t.file("cut.zip"), nullptr, 0), EBadZipFile);
    // The byte 6 from the end is the lowest byte of the end record's central directory offset, so
    // flipping its low bit moves that offset by one.
    bytes[bytes.size() - 6] ^= 1; // the directory offset
    t.write("moved.zip", bytes);
    EXPECT_THROW(bench.zip.WriteSelfExtractor(kStub, t.file("moved.zip"), nullptr, 0), EBadZipFile);
    // An archive in mmBlocks mode is refused as not supported.
    bench.zip.SetMultiMode(TMultiMode::mmBlocks);
    EXPECT_THROW(bench.zip.WriteSelfExtractor(kStub, bench.archive, nullptr, 0), EZipNotSupported);
    EXPECT_FALSE(std::filesystem::exists(t.file("cut.exe")));
    EXPECT_FALSE(std::filesystem::exists(t.file("moved.exe")));
    // None of the refusals leaves an executable behind.
    EXPECT_EQ(test::filesIn(t.path()),
              (std::vector<std::string>{"cut.zip", "moved.zip", "out.zip"}));
}

} // namespace
