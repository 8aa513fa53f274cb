// The self-extractor stub: the program in front of a self-extracting archive.
#include <iostream>

#include "lang/EngineMessages.h"
#include "lang/TResourceStrings.h"
#include "platform/DescriptorTable.h"
#include "platform/Paths.h"
#include "sfx/SfxExtractor.h"
#include "sfx/SfxImage.h"
#include "sfx/SfxOptions.h"
#include "sfx/SfxTexts.h"
#include "zip/format/ZipExceptions.h"

int main(int argc, char** argv) {
    // Comes first, before any file or stream the program opens.
    kd::ReserveDescriptorTable();
    // The user's language, for our texts and for the reasons the engine gives.
    kd::LanguageCode = kd::sfxLanguageFromEnvironment();
    // LanguageCode is set above before the engine's strings load and before any sfxText call,
    // because both read it.
    kd::ResourceStrings.LoadLanguage(kd::LanguageCode);
    const std::string program = argc > 0 ? kd::fileNameOf(argv[0]) : "sfx";
    try {
        const kd::SfxOptions options = kd::ParseSfxOptions(argc, argv);
        // Options are parsed before the image is read, so a wrong command line is reported with
        // status 2 first. The image is still needed for --help, because the usage text depends on
        // the archive's configuration.
        const kd::SfxImage image = kd::ReadSfxImage(kd::executablePath());
        if (options.Help) {
            std::cout << kd::SfxUsage(program, image.Config);
            return 0;
        }
        return kd::SfxExtractor(image, options).Run();
    } catch (const kd::SfxUsageError& e) {
        std::cerr << program << ": " << e.what() << "\n"
                  << kd::sfxText(kd::SfxText::TryHelp, {program}) << "\n";
        return 2;
    } catch (const kd::EUserCanceled&) {
        std::cerr << program << ": " << kd::sfxText(kd::SfxText::Cancelled) << "\n";
        return 1;
    } catch (const std::exception& e) {
        // Any other exception's text is passed through EngineMessageText before it is shown.
        std::cerr << program << ": " << kd::EngineMessageText(e.what()) << "\n";
        return 1;
    }
}
