/*
 * Turns a finished backup zip into a self-extracting program and words the reasons when it cannot.
 * SelfExtractorStep checks in turn that the archive exists, that it is not split and that the stub
 * file is there. It then hands the stub, the archive and a config block to TZipWriter and removes
 * the zip. It returns the file now holding the backup plus a message, empty on success.
 * ProgramArchiveReopened puts a temporary copy of a program under its ".zip" name and deletes it
 * when destroyed.
 */
#include "app/core/backup/SelfExtractorStep.h"

#include "app/core/mail/MatchingFiles.h"
#include "lang/TResourceStrings.h"
#include "platform/FileOps.h"
#include "platform/Paths.h"
#include "zip/selfextract/SelfExtractor.h"
#include "zip/selfextract/TSFXConfig.h"
#include "zip/writer/TZipWriter.h"

#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

namespace kd {
namespace {

namespace fs = std::filesystem;

// Picks the text by the global LanguageCode: "EN" and "SK" have their own, and any other code gets
// Czech.
std::string_view pick(std::string_view cz, std::string_view en, std::string_view sk) {
    if (LanguageCode == "EN")
        return en;
    if (LanguageCode == "SK")
        return sk;
    return cz;
}

std::string notBuilt() {
    return std::string(pick("Samorozbalovací archiv nebyl vytvořen",
                            "The self-extracting archive was not built",
                            "Samorozbaľovací archív nebol vytvorený"));
}

std::string backupStaysIn(const std::string& archive) {
    return std::string(
               pick("; záloha zůstává v ", "; the backup stays in ", "; záloha zostáva v ")) +
           archive;
}

std::string stubMissing(const std::string& stub, const std::string& archive) {
    return notBuilt() +
           std::string(pick(": chybí soubor ", ": the file is missing: ", ": chýba súbor ")) +
           stub + backupStaysIn(archive);
}

// Names every part of the set, which stays as it is.
std::string severalParts(const std::string& lastPart) {
    // With one part or none, the message names lastPart alone.
    const std::vector<std::string> parts = partsOfSet(lastPart);
    std::string stays = backupStaysIn(lastPart);
    if (parts.size() > 1) {
        stays = pick("; záloha zůstává v částech ", "; the backup stays in its parts ",
                     "; záloha zostáva v častiach ");
        for (std::size_t i = 0; i < parts.size(); ++i)
            stays += (i > 0 ? ", " : "") + parts[i];
    }
    return notBuilt() +
           std::string(pick(": archiv rozdělený na části nelze převést na jeden program",
                            ": an archive split into parts cannot become one program",
                            ": archív rozdelený na časti nemožno previesť na jeden program")) +
           stays;
}

std::string failed(const std::string& reason, const std::string& archive) {
    return notBuilt() + " (" + reason + ")" + backupStaysIn(archive);
}

std::string zipNotDeleted(const std::string& program, const std::string& archive,
                          const std::string& reason) {
    return std::string(pick("Samorozbalovací archiv ", "The self-extracting archive ",
                            "Samorozbaľovací archív ")) +
           program +
           std::string(pick(
               " je hotov, archiv nelze smazat: ", " is complete, the archive cannot be deleted: ",
               " je hotový, archív nemožno zmazať: ")) +
           archive + " (" + reason + ")";
}

// These are fixed settings, except the caption, which is the profile's description, and the
// default extraction path, which is its source directory. BuildConfigBlock runs after every
// setter, and its block is what the writer receives.
TSFXConfig configOf(const TObjektZal& profile) {
    TSFXConfig sfx;
    sfx.SetUserCanDisableCmdLine(false);
    sfx.SetUserCanChooseFiles(true);
    sfx.SetUserCanChangeOverwrite(true);
    sfx.SetOverwriteMode(TsfxOverwriteMode::omAlways);
    sfx.SetAutoExtract(false);
    sfx.SetCaption(profile.Description);
    sfx.SetDefaultPath(profile.SourceDir);
    sfx.SetInfoTitle("Kordyne - automatické zálohování");
    sfx.BuildConfigBlock();
    return sfx;
}

} // namespace

ProgramArchiveReopened::ProgramArchiveReopened(const std::string& archive) {
    // Only ".zip" names are handled. The program name swaps the suffix, so "Data3.zip" pairs with
    // "Data3.exe".
    if (!archive.ends_with(".zip"))
        return;
    const std::string program = archive.substr(0, archive.size() - 4) + ".exe";
    std::error_code ec;
    // Nothing is done when the zip name is already taken, even by a dangling link, or when no
    // regular program file exists.
    if (fs::exists(fs::symlink_status(archive, ec)) || !fs::is_regular_file(program, ec))
        return;
    copyFile(program, archive);
    // Recording the copy only after copyFile returns means the destructor deletes only a copy this
    // object made.
    copy_ = archive;
}

ProgramArchiveReopened::~ProgramArchiveReopened() {
    std::error_code ec;
    if (!copy_.empty())
        fs::remove(copy_, ec);
}

std::string defaultSelfExtractorStub() {
    return executableDirectory() + "/SfxStub.bin";
}

SelfExtractorStep::SelfExtractorStep(std::string stubFile) : stubFile_(std::move(stubFile)) {}

SelfExtractorResult SelfExtractorStep::operator()(const TObjektZal& profile,
                                                  const std::string& archive) const {
    std::error_code ec;
    // A missing archive is not an error: the original name comes back with an empty message.
    if (!fs::is_regular_file(archive, ec))
        return {archive, ""}; // nothing was zipped: nothing to convert
    // The engine writes a program from a single file only.
    if (profile.SplitMode != 0)
        return {archive, severalParts(archive)};
    if (!fs::is_regular_file(stubFile_, ec))
        return {archive, stubMissing(stubFile_, archive)};

    // The program's name is computed before writing, so it can be compared with the archive name
    // below.
    const std::string program = selfExtractorTarget(archive);
    try {
        const TSFXConfig sfx = configOf(profile);
        TZipWriter writer; // no files to add, a single file
        writer.WriteSelfExtractor(stubFile_, archive, sfx.ConfigBlock(), sfx.ConfigBlockSize());
    } catch (const std::exception& e) {
        // The engine leaves the archive, and any earlier program, as they were.
        return {archive, failed(e.what(), archive)};
    }
    if (program == archive) // not a ".zip": the program took the archive's place
        return {program, ""};
    if (!fs::remove(archive, ec) && ec)
        return {program, zipNotDeleted(program, archive, ec.message())};
    return {program, ""};
}

} // namespace kd
