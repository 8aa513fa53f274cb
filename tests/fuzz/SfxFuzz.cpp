// The self-extractor's inputs: its configuration block, the program image in front of
// it, and its command line. The first byte picks what the rest is:
//   0  what follows the program: a block (or not) and an archive; the block read from
//      it is written again to the same bytes (the flags as they are read), and the
//      image behind a small ELF program gives the same options and reads as an archive
//   1  options for a block: it is built and read back to the same options, each text
//      cut to its field without a broken UTF-8 character
//   2  a program image whose length is asked
//   3  a block's flags, the archive's command and command-line arguments (separated
//      by NUL bytes): the options parsed, written back as a command line and parsed
//      again are the same; the archive's command with the destination put in has each
//      "><" replaced once
#include "FuzzSupport.h"
#include "WriterTree.h"
#include "platform/CodePage.h"
#include "platform/FileStream.h"
#include "sfx/SfxCommand.h"
#include "sfx/SfxImage.h"
#include "sfx/SfxOptions.h"
#include "zip/reader/TZipReader.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <tuple>

namespace {

using kd::TSFXConfig;

// A 64-bit little-endian ELF header without program or section headers: an image of
// 64 bytes.
constexpr std::array<std::uint8_t, 64> kElfHeader = {0x7F, 'E', 'L', 'F', 2, 1, 1};

auto optionsOf(const TSFXConfig& c) {
    return std::tuple(c.UserCanDisableCmdLine(), c.UserCanChooseFiles(), c.UserCanChangeOverwrite(),
                      c.AutoExtract(), c.OverwriteMode(), c.Caption(), c.DefaultPath(), c.CmdLine(),
                      c.InfoText(), c.InfoTitle());
}

std::uint8_t flagsAsRead(std::uint8_t flags) {
    // Bits 5 and 7 mean nothing; both overwrite bits are no mode (asking).
    flags &= 0x5F;
    return (flags & 0x18) == 0x18 ? flags & ~0x18 : flags;
}

void blockAndArchive(const std::uint8_t* data, std::size_t size) {
    TSFXConfig config;
    const std::size_t length = config.LoadConfigBlock(data, size);
    if (length > 0) {
        config.BuildConfigBlock();
        std::vector<std::uint8_t> expected(data, data + length);
        expected[3] = flagsAsRead(expected[3]);
        if (config.ConfigBlockSize() != length ||
            !std::equal(expected.begin(), expected.end(), config.ConfigBlock()))
            kd::fuzz::fail("a block read and built again differs");
    }
    std::vector<std::uint8_t> image(kElfHeader.begin(), kElfHeader.end());
    image.insert(image.end(), data, data + size);
    const std::string path = kd::fuzz::writeScratchFile("sfx", image.data(), image.size());
    const kd::SfxImage read = kd::ReadSfxImage(path);
    if (read.StubSize != 64 || read.HasBlock != (length > 0) ||
        (length > 0 && optionsOf(read.Config) != optionsOf(config)))
        kd::fuzz::fail("the image does not give the block's options");
    kd::TZipReader zip;
    zip.SetZipName(path);
    try {
        zip.OpenAndReadDirectory();
        std::vector<std::string> lines;
        zip.ListContents(lines);
    } catch (const kd::Exception&) {
    }
}

void builtBlock(FuzzedDataProvider& in) {
    TSFXConfig config;
    config.SetUserCanDisableCmdLine(in.ConsumeBool());
    config.SetUserCanChooseFiles(in.ConsumeBool());
    config.SetUserCanChangeOverwrite(in.ConsumeBool());
    config.SetAutoExtract(in.ConsumeBool());
    config.SetOverwriteMode(static_cast<kd::TsfxOverwriteMode>(in.ConsumeIntegralInRange(0, 2)));
    // Texts around their fields' limits: a piece repeated to a length of its own.
    std::array<std::string, 5> texts;
    for (std::string& text : texts) {
        const std::string piece = in.ConsumeRandomLengthString(300);
        const std::size_t length = in.ConsumeIntegralInRange<std::size_t>(0, 70000);
        for (std::size_t i = 0; !piece.empty() && text.size() < length; ++i)
            text += piece[i % piece.size()];
    }
    config.SetCaption(texts[0]);
    config.SetDefaultPath(texts[1]);
    config.SetCmdLine(texts[2]);
    config.SetInfoText(texts[3]);
    config.SetInfoTitle(texts[4]);
    config.BuildConfigBlock();

    TSFXConfig read;
    if (read.LoadConfigBlock(config.ConfigBlock(), config.ConfigBlockSize()) !=
        config.ConfigBlockSize())
        kd::fuzz::fail("a block built does not read back");
    const std::array<std::string, 5> got = {read.Caption(), read.DefaultPath(), read.CmdLine(),
                                            read.InfoText(), read.InfoTitle()};
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::size_t limit = i == 3 ? TSFXConfig::kMaxBlockSize : TSFXConfig::kMaxShortText;
        if (got[i].size() > limit || texts[i].compare(0, got[i].size(), got[i]) != 0)
            kd::fuzz::fail("a text of the block is not a prefix of its option");
        if (kd::isValidUtf8(texts[i]) && !kd::isValidUtf8(got[i]))
            kd::fuzz::fail("a text was cut inside a UTF-8 character");
        if (i != 3 && texts[i].size() <= limit && got[i] != texts[i])
            kd::fuzz::fail("a text that fits was cut");
    }
    if (std::tuple(read.UserCanDisableCmdLine(), read.UserCanChooseFiles(),
                   read.UserCanChangeOverwrite(), read.AutoExtract(), read.OverwriteMode()) !=
        std::tuple(config.UserCanDisableCmdLine(), config.UserCanChooseFiles(),
                   config.UserCanChangeOverwrite(), config.AutoExtract(), config.OverwriteMode()))
        kd::fuzz::fail("a flag of the block reads back otherwise");
}

void programImage(const std::uint8_t* data, std::size_t size) {
    const std::string path = kd::fuzz::writeScratchFile("elf", data, size);
    kd::FileStream file(path, kd::FileOpenMode::Read);
    try {
        const std::int64_t length = kd::ElfImageSize(file);
        if (length < 64 || length > static_cast<std::int64_t>(size))
            kd::fuzz::fail("an image length outside the file");
    } catch (const kd::Exception&) {
    }
}

auto parsedOf(const kd::SfxOptions& o) {
    return std::tuple(o.Destination, o.Password, o.Overwrite, o.Files, o.NoRun, o.List, o.Yes,
                      o.Help);
}

// The options as one command line in long forms.
std::vector<std::string> argumentsOf(const kd::SfxOptions& o) {
    std::vector<std::string> args = {"sfx"};
    if (o.Destination)
        args.push_back("--dest=" + *o.Destination);
    if (o.Password)
        args.push_back("--password=" + *o.Password);
    if (o.Overwrite)
        args.push_back(std::array{"--overwrite=ask", "--overwrite=always",
                                  "--overwrite=never"}[static_cast<int>(*o.Overwrite)]);
    if (!o.Files.empty()) {
        std::string list;
        for (const std::string& mask : o.Files)
            list += (list.empty() ? "" : ";") + mask;
        args.push_back("--files=" + list);
    }
    for (const auto& [on, name] : {std::pair(o.NoRun, "--no-run"), std::pair(o.List, "--list"),
                                   std::pair(o.Yes, "--yes"), std::pair(o.Help, "--help")})
        if (on)
            args.push_back(name);
    return args;
}

kd::SfxOptions parse(const std::vector<std::string>& args) {
    std::vector<const char*> argv;
    for (const std::string& arg : args)
        argv.push_back(arg.c_str());
    argv.push_back(nullptr);
    return kd::ParseSfxOptions(static_cast<int>(args.size()), argv.data());
}

void commandLine(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return;
    TSFXConfig config;
    config.SetUserCanDisableCmdLine(data[0] & 1);
    config.SetUserCanChooseFiles(data[0] & 2);
    config.SetUserCanChangeOverwrite(data[0] & 4);
    // The archive's command, then the arguments.
    std::vector<std::string> pieces = {""};
    for (std::size_t i = 1; i < size && pieces.size() < 32; ++i) {
        if (data[i] == 0)
            pieces.emplace_back();
        else
            pieces.back() += static_cast<char>(data[i]);
    }
    config.SetCmdLine(pieces.front());
    std::vector<std::string> args = {"sfx"};
    args.insert(args.end(), pieces.begin() + 1, pieces.end());
    kd::SfxOptions options;
    try {
        options = parse(args);
    } catch (const kd::SfxUsageError&) {
        return;
    }
    if (parsedOf(parse(argumentsOf(options))) != parsedOf(options))
        kd::fuzz::fail("options written back as a command line parse otherwise");
    try {
        kd::CheckAllowed(options, config);
    } catch (const kd::SfxUsageError&) {
    }
    (void)kd::SfxUsage("sfx", config);

    const std::string dest = options.Destination.value_or("");
    const std::string command = kd::SfxCommandFor(config.CmdLine(), dest);
    std::size_t marks = 0;
    for (std::size_t at = config.CmdLine().find("><"); at != std::string::npos;
         at = config.CmdLine().find("><", at + 2))
        ++marks;
    const std::size_t quoted = kd::ShellQuoted(dest.empty() ? "." : dest).size();
    if (command.size() != config.CmdLine().size() + marks * quoted - marks * 2)
        kd::fuzz::fail("the command's marks were not each replaced once");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    switch (data[0] % 4) {
    case 0:
        blockAndArchive(data + 1, size - 1);
        break;
    case 1: {
        FuzzedDataProvider in(data + 1, size - 1);
        builtBlock(in);
        break;
    }
    case 2:
        programImage(data + 1, size - 1);
        break;
    default:
        commandLine(data + 1, size - 1);
    }
    return 0;
}
