#pragma once
#include <string>
#include <vector>

namespace kd {

// The self-extractor's own texts. A "%s" stands for a name or number, filled in order.
enum class SfxText {
    ExtractedTo,       // the destination, the number of files extracted
    NotExtractedCount, // the number of files not extracted
    FoldersNotMade,    // the number of folders not made or not set as stored
    NotExtracted,      // a file and why it was not extracted
    KeptExisting,      // the reason: the file was there and stays as it was
    NoFiles,           // the archive holds no files
    WrongPasswordFor,  // the file
    PasswordOrSkip,    // the question after a wrong password
    Password,          // the question
    ExtractTo,         // the question, with the default destination
    ReplaceQuestion,   // the file
    Running,           // the command
    CommandStatus,     // the command's exit status
    Cancelled,         // Ctrl+C
    TryHelp,           // the program's name
    UnknownOverwrite,  // the mode typed
    NeedsValue,        // the option
    SecondDestination, // the second destination
    UnknownOption,     // the option
    OverwriteFixed,    // the archive does not let the mode change
    FilesFixed,        // the archive does not let files be chosen
    CommandFixed,      // the archive does not let its command be left out
    UsageHead,         // the program's name, the default destination
    DefaultHere,       // the default destination when the block names none
    UsageCommon,       // -d, -y, -p
    UsageOverwrite,    // -o
    UsageFiles,        // -f
    UsageNoRun,        // -n
    UsageTail,         // -l, -h and the exit statuses
    Count
};

// The text in the language of the message table (LanguageCode), arguments filled in.
std::string sfxText(SfxText text, const std::vector<std::string>& arguments = {});

// The language of the user's environment, as a language code: the first of LANGUAGE
// (a list: its first language the program has), LC_ALL, LC_MESSAGES and LANG that is
// set decides; "cs" gives "CZ", "sk" "SK", anything else "EN".
std::string sfxLanguageFromEnvironment();

// The answer typed to the question whether to replace a file, in the language: yes,
// no, all, none; Unknown for anything else.
enum class ReplaceAnswer { Yes, No, All, None, Unknown };
ReplaceAnswer replaceAnswerOf(const std::string& typed);

} // namespace kd
