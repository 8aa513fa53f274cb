/*
 * Drives one run of the self-extractor: it checks the options, reads the archive's directory, then
 * either lists the entries or shows the texts, picks the destination, gets a password and
 * extracts. The reader's event callbacks, bound just before extraction, print each file and fill
 * extracted_, kept_ and overwriteAll_. report then reads these together with the reader's
 * failures, and the archive's command runs only when nothing was left out.
 */
#include "sfx/SfxExtractor.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>

#include "lang/EngineMessages.h"
#include "platform/FileOps.h"
#include "platform/PrintableText.h"
#include "sfx/SfxCommand.h"
#include "sfx/SfxTexts.h"
#include "zip/reader/ExtractFailure.h"

namespace kd {

namespace {

// omAlways and any value not listed give Always.
TUZOverwriteMode readerMode(TsfxOverwriteMode mode) {
    switch (mode) {
    case TsfxOverwriteMode::omPrompt:
        return TUZOverwriteMode::Prompt;
    case TsfxOverwriteMode::omNever:
        return TUZOverwriteMode::Never;
    case TsfxOverwriteMode::omAlways:
        break;
    }
    return TUZOverwriteMode::Always;
}

// The number of characters of UTF-8 text (continuation bytes do not count).
std::size_t displayWidth(const std::string& text) {
    std::size_t width = 0;
    for (const char ch : text)
        width += (static_cast<unsigned char>(ch) & 0xC0) != 0x80 ? 1 : 0;
    return width;
}

} // namespace

SfxExtractor::SfxExtractor(const SfxImage& image, const SfxOptions& options)
    : image_(image), options_(options) {
    // The console is the reader's UI host; after Ctrl+C its processEvents calls this lambda, which
    // cancels the running extraction.
    zip_.SetUiHost(console_);
    console_.SetCancel([this] { zip_.CancelRunningOperation(); });
}

int SfxExtractor::Run() {
    CheckAllowed(options_, image_.Config);
    zip_.SetZipName(image_.Path);
    zip_.OpenAndReadDirectory();
    // No name or no entries means nothing extractable was found in the image.
    if (zip_.ZipName().empty() || zip_.GetEntryCount() == 0)
        throw ENotAZipFile(sfxText(SfxText::NoFiles));
    if (options_.List) {
        listContents();
        return 0;
    }
    showTexts();
    // Asked after the texts, so the question follows the archive's description.
    const std::string dest = destination();
    // Made here, so that a destination that cannot be made is told with its reason.
    if (!dest.empty())
        createDirectoryPath(dest);
    askPasswordWhenNeeded();
    bindEvents();
    zip_.SetDestDir(dest);
    zip_.SetRecreateDirs(true);
    // An overwrite mode given on the command line overrides the image's configured one.
    zip_.SetOverwriteMode(readerMode(options_.Overwrite.value_or(image_.Config.OverwriteMode())));
    zip_.SetFilesList(options_.Files);
    // An empty file list extracts every entry.
    zip_.SetDoAll(options_.Files.empty());

    zip_.ExtractArchive();
    // Any kept or failed entry gives exit status 1, and the command is then not run.
    return report(dest) ? runCommand(dest) : 1;
}

bool SfxExtractor::report(const std::string& dest) const {
    // Directory entries are made, not counted: users are told of files.
    for (const std::string& name : kept_)
        std::cerr << sfxText(SfxText::NotExtracted,
                             {PrintableText(name), sfxText(SfxText::KeptExisting)})
                  << "\n";
    const auto& failures = zip_.ExtractFailures();
    for (const TExtractFailure& failure : failures)
        std::cerr << sfxText(SfxText::NotExtracted,
                             {PrintableText(failure.Name), EngineMessageText(failure.Message)})
                  << "\n";
    std::cout << sfxText(SfxText::ExtractedTo,
                         {dest.empty() ? std::string(".") : dest, std::to_string(extracted_)})
              << "\n";
    // Failures whose names end in "/" are directories; they are counted apart from files.
    const auto folders = std::count_if(failures.begin(), failures.end(), [](const auto& failure) {
        return failure.Name.ends_with('/');
    });
    // With 2 kept files and 3 failures, one of them a directory, files is 2 + 3 - 1 = 4.
    const std::size_t files = kept_.size() + failures.size() - static_cast<std::size_t>(folders);
    if (files > 0)
        std::cout << sfxText(SfxText::NotExtractedCount, {std::to_string(files)}) << "\n";
    if (folders > 0)
        std::cout << sfxText(SfxText::FoldersNotMade, {std::to_string(folders)}) << "\n";
    std::cout.flush();
    return files == 0 && folders == 0;
}

void SfxExtractor::showTexts() const {
    const TSFXConfig& config = image_.Config;
    if (!config.Caption().empty())
        std::cout << config.Caption() << "\n"
                  << std::string(displayWidth(config.Caption()), '=') << "\n";
    if (!config.InfoTitle().empty())
        std::cout << config.InfoTitle() << "\n";
    if (!config.InfoText().empty())
        std::cout << config.InfoText() << "\n";
    // std::endl flushes, and the blank line is printed even when there are no texts.
    std::cout << std::endl;
}

void SfxExtractor::listContents() const {
    // One line per entry: size, a tab, "*" when encrypted, then the printable path.
    for (int i = 0; i < zip_.GetEntryCount(); ++i)
        std::cout << zip_.GetEntryUncompressedSize(i) << "\t"
                  << (zip_.GetEntryEncrypted(i) ? "*" : "")
                  << PrintableText(zip_.GetEntryPath(i) + zip_.GetEntryFileName(i)) << "\n";
}

std::string SfxExtractor::destination() {
    // A destination given on the command line is used without a question.
    if (options_.Destination)
        return *options_.Destination;
    const std::string fallback = image_.Config.DefaultPath();
    // With auto-extract, Yes, or input that is not a terminal, the default path is used without
    // asking.
    if (image_.Config.AutoExtract() || options_.Yes || !SfxConsole::InputIsTerminal())
        return fallback;
    const std::string shown = fallback.empty() ? std::string(".") : fallback;
    const auto answer = console_.AskLine(sfxText(SfxText::ExtractTo, {shown}));
    // Ctrl+C during the question ends the run, whatever was typed.
    if (SfxConsole::Interrupted())
        throw EUserCanceled();
    // An empty answer or the end of input keeps the default.
    return answer && !answer->empty() ? *answer : fallback;
}

void SfxExtractor::askPasswordWhenNeeded() {
    if (options_.Password) {
        zip_.SetPassword(*options_.Password);
        return;
    }
    // A single question, at the first encrypted entry, serves the whole archive; with no encrypted
    // entry no password is set, and an unanswered question sets "".
    for (int i = 0; i < zip_.GetEntryCount(); ++i)
        if (zip_.GetEntryEncrypted(i)) {
            zip_.SetPassword(console_.AskLine(sfxText(SfxText::Password), true).value_or(""));
            return;
        }
}

void SfxExtractor::bindEvents() {
    zip_.OnEndUnZip = [this](TZipReader&, int, const std::string& fName) {
        ++extracted_; // files only: directories have no such event
        std::cout << "  " << PrintableText(fName) << "\n";
    };
    zip_.OnSkippingFile = [this](TZipReader& sender, TSkipReason reason, const std::string&,
                                 int index, bool&) {
        // Every other reason is among the failures.
        if (reason == TSkipReason::srFileExists)
            kept_.push_back(sender.GetEntryPath(index) + sender.GetEntryFileName(index));
    };
    zip_.OnBadPassword = [this](TZipReader& sender, int index, std::string& newPassword) {
        std::cerr << sfxText(SfxText::WrongPasswordFor,
                             {PrintableText(sender.GetEntryPath(index) +
                                            sender.GetEntryFileName(index))})
                  << "\n";
        // No answer keeps the password that failed, which skips the file.
        const auto answer = console_.AskLine(sfxText(SfxText::PasswordOrSkip), true);
        // With no answer, newPassword stays as the reader passed it.
        if (answer && !answer->empty())
            newPassword = *answer;
    };
    zip_.OnPromptForOverwrite = [this](TZipReader&, bool& overwrite, int, std::string& fName) {
        overwrite = askOverwrite(fName);
    };
}

bool SfxExtractor::askOverwrite(const std::string& fName) {
    // Once All or None was chosen, every later file gets that answer without a question.
    if (overwriteAll_)
        return *overwriteAll_;
    for (;;) {
        const auto answer = console_.AskLine(sfxText(SfxText::ReplaceQuestion, {fName}));
        // The end of input or Ctrl+C counts as no.
        if (!answer || SfxConsole::Interrupted())
            return false;
        switch (replaceAnswerOf(*answer)) {
        case ReplaceAnswer::Yes:
            return true;
        case ReplaceAnswer::No:
            return false;
        case ReplaceAnswer::All:
            // Stores the choice for later files and returns it.
            return *(overwriteAll_ = true);
        case ReplaceAnswer::None:
            return *(overwriteAll_ = false);
        // An answer that is not understood asks the question again.
        case ReplaceAnswer::Unknown:
            break;
        }
    }
}

int SfxExtractor::runCommand(const std::string& dest) const {
    // With no command in the image, or with NoRun, the run ends successfully here.
    if (image_.Config.CmdLine().empty() || options_.NoRun)
        return 0;
    const std::string command = SfxCommandFor(image_.Config.CmdLine(), dest);
    const std::string where = dest.empty() ? std::string(".") : dest;
    std::cout << sfxText(SfxText::Running, {command}) << std::endl;
    // "cd --" keeps a destination starting with "-" from being read as an option, and "&&" skips
    // the command when cd fails; any nonzero status from system gives 1.
    const int status = std::system(("cd -- " + ShellQuoted(where) + " && " + command).c_str());
    if (status != 0)
        std::cerr << sfxText(SfxText::CommandStatus, {std::to_string(status)}) << "\n";
    return status == 0 ? 0 : 1;
}

} // namespace kd
