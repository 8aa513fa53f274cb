/*
 * Turns the self-extractor's command line into SfxOptions, checks those options against what the
 * archive's configuration allows, and builds the usage text from the same permissions.
 * ParseSfxOptions walks argv once and throws SfxUsageError at the first problem. CheckAllowed is
 * meant to run once the archive's TSFXConfig is known. SfxUsage shows an option under exactly the
 * conditions on which CheckAllowed accepts it, so the help never offers an option that would then
 * be refused.
 */
#include "sfx/SfxOptions.h"

#include <string_view>

#include "sfx/SfxTexts.h"

namespace kd {

namespace {

// Matches the exact words only, so "Ask" or "ALWAYS" are rejected with the typed text quoted in
// the error.
TsfxOverwriteMode overwriteModeOf(const std::string& text) {
    if (text == "ask")
        return TsfxOverwriteMode::omPrompt;
    if (text == "always")
        return TsfxOverwriteMode::omAlways;
    if (text == "never")
        return TsfxOverwriteMode::omNever;
    throw SfxUsageError(sfxText(SfxText::UnknownOverwrite, {text}));
}

// Splits a ";"-separated list and appends each non-empty piece, so repeated -f options add up. For
// example, "*.txt;;*.md" adds "*.txt" and "*.md", and an empty list adds nothing.
void addMasks(std::vector<std::string>& masks, const std::string& list) {
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = list.find(';', start);
        // On the last piece end is npos, so the length is huge and substr simply takes the rest of
        // the string.
        const std::string mask = list.substr(start, end - start);
        if (!mask.empty())
            masks.push_back(mask);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
}

} // namespace

SfxOptions ParseSfxOptions(int argc, const char* const* argv) {
    SfxOptions options;
    bool onlyOperands = false;
    // Starts at 1 to skip the program name. The value lambda may advance i itself to consume the
    // option's argument.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // The value of an option: "--name=value" or the next argument.
        const auto value = [&](std::string_view longName) -> std::string {
            const std::string prefix = std::string(longName) + "=";
            // "--dest=x" carries its value inline, and "--dest=" yields an empty value. Otherwise
            // the next argument is taken whatever it looks like, so "-p -x" makes "-x" the
            // password.
            if (arg.rfind(prefix, 0) == 0)
                return arg.substr(prefix.size());
            if (i + 1 >= argc)
                throw SfxUsageError(sfxText(SfxText::NeedsValue, {arg}));
            return argv[++i];
        };
        // "-d" and "--dest" must match whole, while "--dest=…" matches by prefix. "-d=x" therefore
        // falls through to UnknownOption.
        const auto is = [&](std::string_view shortName, std::string_view longName) {
            return arg == shortName || arg == longName ||
                   arg.rfind(std::string(longName) + "=", 0) == 0;
        };
        // Plain words, a lone "-" and everything after "--" are operands, and only one operand
        // (the destination) is allowed.
        if (onlyOperands || arg.empty() || arg[0] != '-' || arg == "-") {
            if (options.Destination)
                throw SfxUsageError(sfxText(SfxText::SecondDestination, {arg}));
            options.Destination = arg;
        } else if (arg == "--") {
            onlyOperands = true;
        } else if (is("-d", "--dest")) {
            std::string dest = value("--dest");
            // A destination given both as an operand and by -d, in either order, is an error.
            if (options.Destination)
                throw SfxUsageError(sfxText(SfxText::SecondDestination, {dest}));
            options.Destination = std::move(dest);
        } else if (is("-p", "--password")) {
            options.Password = value("--password");
        } else if (is("-o", "--overwrite")) {
            options.Overwrite = overwriteModeOf(value("--overwrite"));
        } else if (is("-f", "--files")) {
            addMasks(options.Files, value("--files"));
        } else if (arg == "-n" || arg == "--no-run") {
            options.NoRun = true;
        } else if (arg == "-l" || arg == "--list") {
            options.List = true;
        } else if (arg == "-y" || arg == "--yes") {
            options.Yes = true;
        } else if (arg == "-h" || arg == "--help") {
            options.Help = true;
        } else {
            throw SfxUsageError(sfxText(SfxText::UnknownOption, {arg}));
        }
    }
    return options;
}

void CheckAllowed(const SfxOptions& options, const TSFXConfig& config) {
    if (options.Overwrite && !config.UserCanChangeOverwrite())
        throw SfxUsageError(sfxText(SfxText::OverwriteFixed));
    if (!options.Files.empty() && !config.UserCanChooseFiles())
        throw SfxUsageError(sfxText(SfxText::FilesFixed));
    // -n is refused only when the archive has a command it does not let the user skip. With no
    // command, -n is accepted and has no effect.
    if (options.NoRun && !config.UserCanDisableCmdLine() && !config.CmdLine().empty())
        throw SfxUsageError(sfxText(SfxText::CommandFixed));
}

std::string SfxUsage(const std::string& program, const TSFXConfig& config) {
    const std::string& dest = config.DefaultPath();
    std::string text =
        sfxText(SfxText::UsageHead, {program, dest.empty() ? sfxText(SfxText::DefaultHere) : dest});
    text += sfxText(SfxText::UsageCommon);
    if (config.UserCanChangeOverwrite())
        text += sfxText(SfxText::UsageOverwrite);
    if (config.UserCanChooseFiles())
        text += sfxText(SfxText::UsageFiles);
    if (config.UserCanDisableCmdLine() && !config.CmdLine().empty())
        text += sfxText(SfxText::UsageNoRun);
    return text + sfxText(SfxText::UsageTail);
}

} // namespace kd
