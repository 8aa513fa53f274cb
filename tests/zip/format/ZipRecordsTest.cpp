/*
 * Checks the ZIP record readers and writers against archives made by Info-ZIP zip, 7-Zip and
 * Python's zipfile, and against fixture archives, by printing every end-record and central-header
 * field as one tab-separated text and comparing it with the same text printed by a Python zipfile
 * script. parse finds the end record, seeks to the central directory it names and reads
 * TotalEntries headers; describe formats them; oracle runs the script; checkLocalHeaders then
 * revisits each local header. Other tests cover the end-record search under long comments and fake
 * signatures, records written here, defaults, reads that fail without moving the stream, sort
 * modes and the side file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <sstream>

#include "TestPaths.h"
#include "platform/MemoryStream.h"
#include "support/TempDir.h"
#include "zip/base/DosDateTime.h"
#include "zip/base/TLFNFileStream.h"
#include "zip/format/Crc32.h"
#include "zip/format/TEndCentral.h"
#include "zip/format/TSortedZip.h"
#include "zip/format/TZipHeaderInfo.h"
#include "zip/format/ZfcFile.h"
#include "zip/format/ZipRecords.h"

using namespace kd;

namespace {

// The fixture archives used by NameEncodingsOfOtherHosts; the directory comes from a compile-time
// macro joined to the literal.
const std::string kFixtures = KORDYNE_TEST_DATA_DIR "/zip/records/";

// The end record and the central headers in the order they stand in the directory, which is also
// the order Python's infolist reports.
struct Parsed {
    TEndCentral end;
    std::vector<TZipHeaderInfo> entries;
};

// The entry count comes from the end record, so a record claiming more entries than the directory
// holds shows up as failed expectations rather than an early stop. EXPECT rather than ASSERT lets
// the caller still compare what was read.
Parsed parse(Stream& s) {
    Parsed p;
    EXPECT_TRUE(p.end.FindAndReadEndRecord(s));
    // The central directory is read from the offset the end record names, not from wherever the
    // search left the stream.
    s.Seek(p.end.CentralOffsetOnDisk, SeekOrigin::Begin);
    for (int i = 0; i < p.end.TotalEntries; ++i) {
        TZipHeaderInfo e;
        EXPECT_TRUE(e.ReadCentralHeader(s)) << "entry " << i;
        p.entries.push_back(e);
    }
    // After the last header the end record follows, so one more central-header read must fail; a
    // success would mean TotalEntries undercounts.
    TZipHeaderInfo beyond;
    EXPECT_FALSE(beyond.ReadCentralHeader(s)); // the end record follows
    return p;
}

// The file stream lives only for this call; the returned headers are copies held in Parsed.
Parsed parseFile(const std::string& path) {
    TLFNFileStream s(path);
    return parse(s);
}

// Two lowercase digits per byte, high nibble first, like Python's bytes.hex, so names compare byte
// for byte whatever their encoding; the bytes C3 A9 give "c3a9".
std::string hex(const std::string& s) {
    std::ostringstream out;
    for (unsigned char c : s)
        out << "0123456789abcdef"[c >> 4] << "0123456789abcdef"[c & 15];
    return out.str();
}

// The same lines as the oracle script below prints, from our records.
std::string describe(const Parsed& p) {
    std::ostringstream out;
    // Entry count, comment length and central offset, in the order the script prints
    // len(infolist), len(comment) and start_dir.
    out << "END\t" << p.end.TotalEntries << '\t' << p.end.CommentLength << '\t'
        << p.end.CentralOffsetOnDisk << '\n';
    // VersionMadeBy carries the host in its high byte, which the script rebuilds as create_system
    // << 8 | create_version.
    for (const auto& e : p.entries)
        out << e.VersionMadeBy << '\t' << e.VersionNeeded << '\t' << e.Flags << '\t' << e.Method
            << '\t' << e.DosDateTime << '\t' << e.Crc32 << '\t' << e.CompressedSize << '\t'
            << e.UncompressedSize << '\t' << e.CentralExtraLength << '\t' << e.CommentLength << '\t'
            << e.DiskStart << '\t' << e.InternalAttributes << '\t' << e.ExternalAttributes << '\t'
            << e.LocalOffset << '\t' << hex(e.FullName()) << '\n';
    return out.str();
}

// Python's zipfile reading the same archive; names of entries without the UTF-8 flag
// decoded with `encoding` ("raw": the bytes as they are).
std::string oracle(const test::TempDir& t, const std::string& archive,
                   const std::string& encoding) {
    // The script rebuilds the DOS date-time from zipfile's tuple, halving seconds: 2020-05-17
    // 12:30:44 gives (40<<9 | 5<<5 | 17) << 16 | 12<<11 | 30<<5 | 22 = 0x50B163D6. With "raw"
    // names are decoded and re-encoded as latin-1, which returns the stored bytes unchanged; an
    // empty encoding passes None, zipfile's default.
    const std::string script = t.write("oracle.py", R"(import sys, zipfile
raw = sys.argv[2] == "raw"
zf = zipfile.ZipFile(sys.argv[1], metadata_encoding="latin-1" if raw else sys.argv[2] or None)
print("END", len(zf.infolist()), len(zf.comment), zf.start_dir, sep="\t")
for i in zf.infolist():
    y, m, d, H, M, S = i.date_time
    dos = ((y - 1980) << 9 | m << 5 | d) << 16 | H << 11 | M << 5 | S // 2
    print(i.create_system << 8 | i.create_version, i.extract_version, i.flag_bits, i.compress_type, dos,
          i.CRC, i.compress_size, i.file_size, len(i.extra), len(i.comment), i.volume, i.internal_attr,
          i.external_attr, i.header_offset,
          i.filename.encode("latin-1" if raw and not i.flag_bits & 0x800 else "utf-8").hex(), sep="\t")
)");
    // A nonzero exit fails the test and prints what the script wrote; the archive path is quoted
    // so a path with spaces stays one argument.
    std::string out;
    EXPECT_EQ(test::runCommand("python3 " + script + " '" + archive + "' '" + encoding + "'", &out),
              0)
        << out;
    return out;
}

// Every local header agrees with its central header and leaves the stream at its
// extra field.
void checkLocalHeaders(const std::string& archive, const Parsed& p) {
    TLFNFileStream s(archive);
    for (const auto& central : p.entries) {
        SCOPED_TRACE(central.FullName());
        // Each local header is found through the offset its central header records.
        s.Seek(central.LocalOffset, SeekOrigin::Begin);
        TZipHeaderInfo local;
        ASSERT_TRUE(local.ReadLocalHeader(s));
        EXPECT_EQ(local.LocalOffset, central.LocalOffset);
        // 30 fixed bytes plus the name: the read stops before the extra field, which callers read
        // themselves.
        EXPECT_EQ(s.Position(), central.LocalOffset + 30 + local.NameLength);
        EXPECT_EQ(local.NameLength, central.NameLength);
        EXPECT_EQ(local.Method, central.Method);
        EXPECT_EQ(local.DosDateTime, central.DosDateTime);
        // Names are compared only for entries with the UTF-8 flag or made by host 0 (MS-DOS); for
        // other hosts the local name is not required to match.
        if ((central.Flags & kFlagUtf8Name) || (central.VersionMadeBy >> 8) == 0) {
            EXPECT_EQ(local.FullName(), central.FullName());
        }
        // When the data-descriptor flag is set, the CRC and sizes follow the data, so the local
        // header's copies need not match.
        if (!local.HasDataDescriptor()) {
            EXPECT_EQ(local.Crc32, central.Crc32);
            EXPECT_EQ(local.CompressedSize, central.CompressedSize);
            EXPECT_EQ(local.UncompressedSize, central.UncompressedSize);
        }
    }
}

// The whole description is compared as one string, so a mismatch shows the differing lines side by
// side.
void compareWithZipfile(const test::TempDir& t, const std::string& archive,
                        const std::string& encoding) {
    SCOPED_TRACE(archive);
    const Parsed p = parseFile(archive);
    EXPECT_EQ(describe(p), oracle(t, archive, encoding));
    checkLocalHeaders(archive, p);
}

// A fixed seed gives the same bytes on every call and run; each 32-bit draw is cut to its low
// byte.
std::string randomBytes(std::size_t n) {
    std::mt19937 rng(3);
    std::string s(n, '\0');
    for (char& c : s)
        c = static_cast<char>(rng());
    return s;
}

// A compressible text, an empty file, a one-byte file, random bytes that do not compress, and a
// non-ASCII name in a subdirectory.
void makeTree(const test::TempDir& t) {
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += "line " + std::to_string(i) + " of a compressible text\n";
    t.write("tree/a.txt", text);
    t.write("tree/empty.txt", "");
    t.write("tree/one.bin", "1");
    t.write("tree/sub/b.bin", randomBytes(5000));
    t.write("tree/sub/žluťoučký kůň.txt", "utf-8 name");
}

} // namespace

TEST(ZipRecords, ArchivesOfInfoZipParseFieldForField) {
    test::TempDir t;
    makeTree(t);
    const std::string archive = t.file("infozip.zip");
    // zip -z reads the archive comment from standard input; it is 18 bytes long.
    ASSERT_EQ(test::runCommand("cd " + t.file("tree") + " && zip -qr " + archive +
                               " . && printf 'an archive comment' | zip -qz " + archive),
              0);
    compareWithZipfile(t, archive, "utf-8");
    const Parsed p = parseFile(archive);
    EXPECT_EQ(p.end.CommentLength, 18);
    // The comment is the last thing in the file, so it starts 18 bytes before the end.
    EXPECT_EQ(p.end.CommentPosition,
              static_cast<std::int64_t>(std::filesystem::file_size(archive)) - 18);
}

TEST(ZipRecords, ArchivesOf7ZipParseFieldForField) {
    test::TempDir t;
    makeTree(t);
    const std::string archive = t.file("7z.zip");
    ASSERT_EQ(test::runCommand("cd " + t.file("tree") + " && 7z a -tzip -bd " + archive +
                               " . >/dev/null"),
              0);
    compareWithZipfile(t, archive, "utf-8");
}

// Stored and deflated entries, a directory entry, a date in 2099 (year field 119, within the 7
// bits that reach 2107), an entry comment and a name with a colon; the empty encoding leaves
// zipfile's default for names without the UTF-8 flag.
TEST(ZipRecords, ArchivesOfPythonZipfileParseFieldForField) {
    test::TempDir t;
    const std::string archive = t.file("py.zip");
    const std::string script = t.write("make.py", R"(import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w") as zf:
    zf.writestr("stored.txt", "stored", compress_type=zipfile.ZIP_STORED)
    zf.writestr("dir/deflated.txt", "deflated " * 100, compress_type=zipfile.ZIP_DEFLATED)
    zf.writestr("dir/", "")
    info = zipfile.ZipInfo("dir/Příliš žluťoučký kůň.txt", date_time=(2099, 12, 31, 23, 59, 58))
    info.comment = b"an entry comment"
    zf.writestr(info, "x")
    zf.writestr("a:b.txt", "colon")
    zf.comment = b"archive comment"
)");
    ASSERT_EQ(test::runCommand("python3 " + script + " " + archive), 0);
    compareWithZipfile(t, archive, "");
    const Parsed p = parseFile(archive);
    ASSERT_EQ(p.entries.size(), 5u);
    EXPECT_EQ(p.entries[1].Directory(), "dir/");
    EXPECT_EQ(p.entries[1].FileName(), "deflated.txt");
    EXPECT_EQ(p.entries[2].Directory(), "dir/");
    // A name ending in "/" splits into that directory and an empty file name.
    EXPECT_EQ(p.entries[2].FileName(), "");
    EXPECT_EQ(p.entries[3].FileName(), "Příliš žluťoučký kůň.txt");
    EXPECT_EQ(p.entries[4].FileName(), "a:b.txt"); // ":" is a legal name character
}

// Each fixture is compared with the encoding its name names; the Unix one uses raw bytes.
TEST(ZipRecords, NameEncodingsOfOtherHosts) {
    test::TempDir t;
    compareWithZipfile(t, kFixtures + "cp852-dos.zip", "cp852");
    compareWithZipfile(t, kFixtures + "cp1250-ntfs.zip", "cp1250");
    // Made on Unix: the bytes as they are, whatever they encode, as unzip takes them.
    compareWithZipfile(t, kFixtures + "cp1250-unix.zip", "raw");
    const Parsed dos = parseFile(kFixtures + "cp852-dos.zip");
    EXPECT_EQ(dos.entries[0].FileName(), "žluťoučký kůň.txt");
    // 17 characters take 17 stored bytes, while the FileName returned above is UTF-8 and longer.
    EXPECT_EQ(dos.entries[0].NameLength, 17); // stored bytes, one per character
    EXPECT_EQ(parseFile(kFixtures + "cp1250-ntfs.zip").entries[1].Directory(), "adresář/");
    EXPECT_EQ(parseFile(kFixtures + "cp1250-unix.zip").entries[1].Directory(), "adres\xE1\xF8/");
}

// The end record has 22 fixed bytes, so streams of 1 to 21 bytes cannot hold one, while an empty
// stream is accepted as an archive with no entries.
TEST(ZipRecords, EndRecordSearch) {
    for (std::size_t n = 1; n <= 21; ++n) {
        MemoryStream tiny(std::string(n, 'P'));
        TEndCentral end;
        EXPECT_FALSE(end.FindAndReadEndRecord(tiny)) << n;
    }
    MemoryStream empty;
    TEndCentral end;
    EXPECT_TRUE(end.FindAndReadEndRecord(empty));
    EXPECT_EQ(end.TotalEntries, 0);
    MemoryStream garbage(randomBytes(100000));
    EXPECT_FALSE(end.FindAndReadEndRecord(garbage));
}

TEST(ZipRecords, LongestCommentAndFakeEndSignatures) {
    test::TempDir t;
    // A fake record that claims 99 entries and a comment running past the end, and one
    // whose short comment fits but does not reach the end of the file.
    const std::string fakeTooLong = std::string("PK\x05\x06", 4) + std::string(6, '\0') + "\x63" +
                                    std::string(9, '\0') + "\xFF\xFF";
    // The same layout with a zero comment length, so it would only be genuine if it ended the
    // file.
    const std::string fakeFits =
        std::string("PK\x05\x06", 4) + std::string(6, '\0') + "\x63" + std::string(11, '\0');
    const std::string script = t.write("make.py", R"(import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w") as zf:
    zf.writestr("a.txt", "a")
    zf.writestr("b.txt", "b")
    zf.comment = open(sys.argv[2], "rb").read()
)");
    // The second case totals 65535 - 40 + 22 + 18 = 65535 bytes, putting the fake record 40 bytes
    // before the end with a comment that runs past it. In every case the search has to settle on
    // the real record with two entries.
    for (const std::string& comment :
         {std::string(65535, 'c'),
          std::string(65535 - 40, 'c') + fakeTooLong + std::string(18, 'x'),
          "text " + fakeFits + "more text", fakeTooLong, fakeFits}) {
        const std::string archive = t.file("c.zip");
        t.write("comment.bin", comment);
        ASSERT_EQ(
            test::runCommand("python3 " + script + " " + archive + " " + t.file("comment.bin")), 0);
        TLFNFileStream s(archive);
        TEndCentral end;
        ASSERT_TRUE(end.FindAndReadEndRecord(s));
        EXPECT_EQ(end.TotalEntries, 2);
        EXPECT_EQ(end.CommentLength, comment.size());
        // The comment ends the file, so its position is the size minus its length.
        EXPECT_EQ(end.CommentPosition, s.Size() - static_cast<std::int64_t>(comment.size()));
        // The central offset of the chosen record leads to exactly the two headers.
        EXPECT_EQ(parse(s).entries.size(), 2u);
    }
}

TEST(ZipRecords, AnEndRecordWhoseCommentRunsPastTheFileIsPassedOver) {
    // Bytes behind an archive (so its own record does not end the file) that end with
    // a record claiming a 5-byte comment the file does not hold.
    test::TempDir t;
    const std::string archive = t.file("trailing.zip");
    ASSERT_EQ(test::runCommand("python3 -c 'import sys, zipfile\n"
                               "with zipfile.ZipFile(sys.argv[1], \"w\") as zf:\n"
                               "    zf.writestr(\"a.txt\", \"a\")\n"
                               "    zf.writestr(\"b.txt\", \"b\")' " +
                               archive),
              0);
    TLFNFileStream file(archive);
    std::string bytes(static_cast<std::size_t>(file.Size()), '\0');
    ASSERT_EQ(file.Read(bytes.data(), bytes.size()), bytes.size());
    // "padding", then a 22-byte record: signature, 16 zero bytes, and comment length 5 as 0x05,
    // 0x00. It ends the file, yet its 5 comment bytes do not exist, so the search must pass it
    // over.
    bytes += "padding" + std::string("PK\x05\x06", 4) + std::string(16, '\0') + "\x05" + '\0';
    MemoryStream s(bytes);
    TEndCentral end;
    ASSERT_TRUE(end.FindAndReadEndRecord(s));
    EXPECT_EQ(end.TotalEntries, 2);
    // The real record has an empty comment, so its comment starts where the original file ended.
    EXPECT_EQ(end.CommentPosition, static_cast<std::int64_t>(file.Size()));
}

TEST(ZipRecords, WrittenRecordsReadBackWithZipfile) {
    test::TempDir t;
    const std::string archive = t.file("ours.zip");
    const std::vector<std::pair<std::string, std::string>> files = {
        {"dir/sub/file.txt", "hello"},
        {"Příliš žluťoučký kůň.txt", "czech"},
        {"ceny/€ 漢.txt", "utf-8"},
        {"empty/", ""}};
    // With TDuplicates::Error, adding a second entry of the same name throws, as SortModes shows.
    TSortedZip directory(TDuplicates::Error);
    {
        // Opened in its own block so the file is closed before Python and unzip read it.
        TLFNFileStream out(archive, kZipBufferSize, false, FileOpenMode::Create);
        for (const auto& [name, data] : files) {
            auto e = std::make_shared<TZipHeaderInfo>();
            e->SetFullName(name);
            e->Method = 0;
            // Year 44 after 1980 is 2024, June 15, 13:45 and 10 two-second units, 20 seconds.
            e->DosDateTime = 44u << 25 | 6u << 21 | 15u << 16 | 13u << 11 | 45u << 5 | 10u;
            e->Crc32 = Crc32Update(0, data.data(), data.size());
            e->CompressedSize = e->UncompressedSize = static_cast<std::uint32_t>(data.size());
            if (name == "dir/sub/file.txt")
                e->SetComment("entry comment");
            // Writing the local header records the stream position as LocalOffset, which the
            // central header written later carries.
            e->WriteLocalHeader(out);
            out.WriteBuffer(data.data(), data.size());
            directory.Add(e);
        }
        TEndCentral end;
        // Offsets and sizes are cut to 32 bits: this archive stays small enough to need no ZIP64
        // records.
        end.CentralOffsetOnDisk = static_cast<std::uint32_t>(out.Position());
        for (const auto& e : directory)
            e->WriteCentralHeader(out);
        end.CentralSize = static_cast<std::uint32_t>(out.Position()) - end.CentralOffsetOnDisk;
        end.EntriesOnDisk = end.TotalEntries = static_cast<std::uint16_t>(directory.Count());
        end.SetComment("archive comment");
        end.WriteEndRecord(out);
        out.Close();
    }
    // Names without the UTF-8 flag are written in CP852, so zipfile has to read them as CP852.
    compareWithZipfile(t, archive, "cp852");
    std::string out;
    EXPECT_EQ(
        test::runCommand("python3 -c \"import zipfile,sys; z=zipfile.ZipFile(sys.argv[1], "
                         "metadata_encoding='cp852'); "
                         "print(z.testzip(), z.comment, z.getinfo('dir/sub/file.txt').comment)\" " +
                             archive,
                         &out),
        0);
    // testzip prints None when every entry's CRC matches its data.
    EXPECT_EQ(out, "None b'archive comment' b'entry comment'\n");
    EXPECT_EQ(test::runCommand("unzip -tq " + archive, &out), 0) << out;

    const Parsed p = parseFile(archive);
    EXPECT_EQ(p.entries[1].Flags & kFlagUtf8Name, 0);             // CP852 holds every character
    EXPECT_EQ(p.entries[1].NameLength, 24);                       // one byte per character
    EXPECT_EQ(p.entries[2].Flags & kFlagUtf8Name, kFlagUtf8Name); // "€" and "漢" need UTF-8
    EXPECT_EQ(p.entries[2].FileName(), "€ 漢.txt");
}

TEST(ZipRecords, DefaultsAndNameRules) {
    TZipHeaderInfo e;
    MemoryStream s;
    s.Write("xx", 2);
    // The two bytes written first make the local header start at offset 2, which WriteLocalHeader
    // stores in LocalOffset.
    e.WriteLocalHeader(s);
    e.WriteCentralHeader(s);
    const auto* b = reinterpret_cast<const std::uint8_t*>(s.Bytes().data()) + 2;
    EXPECT_EQ(e.LocalOffset, 2u);
    EXPECT_EQ(GetLE32(b), kLocalSignature);
    EXPECT_EQ(GetLE16(b + 4), 20);          // version needed
    EXPECT_EQ(GetLE16(b + 8), 8);           // method
    EXPECT_EQ(GetLE32(b + 14), 0xFFFFFFFF); // CRC
    // With an empty name and no extra field the local header is just its 30 fixed bytes, so the
    // central header follows directly; its offset 42 holds the local offset 2.
    b += 30;
    EXPECT_EQ(GetLE32(b), kCentralSignature);
    EXPECT_EQ(GetLE16(b + 4), 20);
    EXPECT_EQ(GetLE16(b + 36), 1);     // internal attributes
    EXPECT_EQ(GetLE32(b + 38), 0x20u); // external attributes
    EXPECT_EQ(GetLE32(b + 42), 2u);

    // Dates out of range are clamped when read.
    MemoryStream bad;
    // Month bits 15 and beyond are not a valid date; writing keeps the value and reading clamps
    // it.
    e.DosDateTime = 0xFFFFFFFF;
    e.WriteCentralHeader(bad);
    bad.Seek(0, SeekOrigin::Begin);
    TZipHeaderInfo clamped;
    ASSERT_TRUE(clamped.ReadCentralHeader(bad));
    EXPECT_EQ(clamped.DosDateTime, DosDateTimeClamp(0xFFFFFFFF));

    e.SetDirectory("a/b");
    EXPECT_EQ(e.Directory(), "a/b/");
    e.SetFileName("ž.txt");
    // "a/b/" is 4 bytes, "ž" one CP852 byte and ".txt" 4, 9 in all, so the local header is 30 + 9
    // = 39 bytes.
    EXPECT_EQ(e.NameLength, 9);
    EXPECT_EQ(e.LocalHeaderSize(), 39u);
    e.VersionMadeBy = 3 << 8 | 20; // a Unix host reads UTF-8 better than CP852
    e.SetFileName("ř.txt");
    // With a Unix host the name is UTF-8: 4 + 2 bytes for "ř" + 4 = 10, and the flag is set.
    EXPECT_EQ(e.NameLength, 10);
    EXPECT_TRUE(e.Flags & kFlagUtf8Name);
    // The comment length field is 16 bits, so 65536 bytes cannot be stored.
    EXPECT_THROW(e.SetComment(std::string(65536, 'c')), Exception);
    e.CommentLength = 3; // announced, never loaded
    EXPECT_THROW(e.WriteCentralHeader(s), Exception);

    // Known methods get short names; any other number is printed in decimal.
    EXPECT_EQ(MethodName(0), "STOR");
    EXPECT_EQ(MethodName(6), "IMP");
    EXPECT_EQ(MethodName(8), "DEF");
    EXPECT_EQ(MethodName(12), "12");
}

TEST(ZipRecords, HeadersFailCleanly) {
    TZipHeaderInfo e;
    e.SetFullName("name.txt");
    MemoryStream whole;
    e.WriteCentralHeader(whole);
    const std::string bytes = whole.Bytes();

    // A failed read leaves the stream where it began, so the caller can try something else from
    // the same place.
    MemoryStream truncated(bytes.substr(0, bytes.size() - 2)); // the name is cut short
    TZipHeaderInfo r;
    EXPECT_FALSE(r.ReadCentralHeader(truncated));
    EXPECT_EQ(truncated.Position(), 0);
    MemoryStream local(bytes);
    // The bytes hold a central header, whose signature is not a local one.
    EXPECT_FALSE(r.ReadLocalHeader(local));
    EXPECT_EQ(local.Position(), 0);

    // A header split over two disks continues on the next one.
    MemoryStream first(bytes.substr(0, 20)), second(bytes.substr(20));
    // The callback supplies the next disk's stream once the first runs out after 20 bytes; it must
    // be asked exactly once.
    int asked = 0;
    ASSERT_TRUE(r.ReadCentralHeader(first, [&]() -> Stream& {
        ++asked;
        return second;
    }));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(r.FullName(), "name.txt");
}

TEST(ZipRecords, SortModes) {
    auto entry = [](const char* name, std::uint32_t date, std::uint32_t packed, std::uint32_t size,
                    std::uint32_t offset) {
        auto e = std::make_shared<TZipHeaderInfo>();
        e->SetFullName(name);
        e->DosDateTime = date;
        e->CompressedSize = packed;
        e->UncompressedSize = size;
        e->LocalOffset = offset;
        return e;
    };
    // d1 is 2020-01-01 and d2 2021-01-01; 0xFFFF0000 is not a valid date.
    const std::uint32_t d1 = 40u << 25 | 1u << 21 | 1u << 16, d2 = 41u << 25 | 1u << 21 | 1u << 16;
    const std::vector<std::shared_ptr<TZipHeaderInfo>> entries = {
        entry("b/Zeta.txt", d1, 10, 100, 0x90000000u), entry("a/alpha.txt", d2, 50, 100, 0),
        entry("B/zeta.TXT", d1, 10, 100, 300), entry("c/mid.txt", 0xFFFF0000u, 90, 0, 200)};
    auto order = [&](TZipSortMode mode) {
        TSortedZip view(TDuplicates::Accept, mode);
        for (const auto& e : entries)
            view.Add(e);
        std::string names;
        for (const auto& e : view)
            names += e->FullName() + " ";
        return names;
    };
    // The two zeta names differ only in case and keep a fixed relative order, "B" before "b", in
    // the name modes.
    EXPECT_EQ(order(TZipSortMode::ByName), "a/alpha.txt B/zeta.TXT b/Zeta.txt c/mid.txt ");
    EXPECT_EQ(order(TZipSortMode::ByFileName), "a/alpha.txt c/mid.txt B/zeta.TXT b/Zeta.txt ");
    EXPECT_EQ(order(TZipSortMode::ByDirectoryName), "a/alpha.txt B/zeta.TXT b/Zeta.txt c/mid.txt ");
    // The newer d2 comes first, then the two d1 entries in insertion order, and the invalid date
    // last.
    EXPECT_EQ(order(TZipSortMode::ByDate), "a/alpha.txt b/Zeta.txt B/zeta.TXT c/mid.txt ");
    // Compressed sizes 90, 50, 10, 10 in falling order, the equal pair in insertion order.
    EXPECT_EQ(order(TZipSortMode::ByCompressedSize),
              "c/mid.txt a/alpha.txt b/Zeta.txt B/zeta.TXT ");
    // Uncompressed sizes 100, 100, 100 and 0: the three equal ones keep insertion order and the
    // empty entry comes last.
    EXPECT_EQ(order(TZipSortMode::ByUnCompressedSize),
              "b/Zeta.txt a/alpha.txt B/zeta.TXT c/mid.txt ");
    EXPECT_EQ(order(TZipSortMode::ByRate), "a/alpha.txt B/zeta.TXT b/Zeta.txt c/mid.txt ");
    // Offsets compare unsigned: 0x90000000 sorts after 300, where as a signed value it would be
    // negative and first.
    EXPECT_EQ(order(TZipSortMode::ByNone),
              "a/alpha.txt c/mid.txt B/zeta.TXT b/Zeta.txt "); // unsigned offsets

    TSortedZip directory(TDuplicates::Error);
    directory.Add(entries[0]);
    // A copy shares the name of the entry already added, so Add must refuse it.
    auto twin = std::make_shared<TZipHeaderInfo>(*entries[0]);
    EXPECT_THROW(directory.Add(twin), EListError);
}

TEST(ZipRecords, SideFile) {
    // A trailing extension is replaced by .zfc; a name without one, even in a directory with a
    // dot, gets .zfc appended.
    EXPECT_EQ(ZfcFileName("/backup/set.zip"), "/backup/set.zfc");
    EXPECT_EQ(ZfcFileName("/a.b/set"), "/a.b/set.zfc");

    TObjectList<TZipHeaderInfo> directory;
    for (const char* name : {"one.txt", "dir/two.txt"}) {
        auto e = std::make_shared<TZipHeaderInfo>();
        e->SetFullName(name);
        e->DiskStart = 1;
        directory.Add(e);
    }
    TEndCentral end;
    end.ThisDisk = 2;
    end.CentralDisk = 2;
    end.TotalEntries = 2;
    end.SetComment("set comment");
    MemoryStream zfc;
    // The side file holds the central headers in list order followed by an end record, so reading
    // from the start gives the headers and the search finds the record with its disk numbers and
    // comment.
    WriteZfcFile(zfc, directory, end);
    zfc.Seek(0, SeekOrigin::Begin);
    TEndCentral read;
    ASSERT_TRUE(read.FindAndReadEndRecord(zfc));
    EXPECT_EQ(read.ThisDisk, 2);
    EXPECT_EQ(read.CommentLength, 11);
    zfc.Seek(0, SeekOrigin::Begin);
    TZipHeaderInfo e;
    ASSERT_TRUE(e.ReadCentralHeader(zfc));
    EXPECT_EQ(e.FullName(), "one.txt");
    ASSERT_TRUE(e.ReadCentralHeader(zfc));
    EXPECT_EQ(e.FullName(), "dir/two.txt");
    EXPECT_EQ(e.DiskStart, 1);
}
