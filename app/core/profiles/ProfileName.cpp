#include "app/core/profiles/ProfileName.h"

#include "app/core/profiles/ProfileTexts.h"
#include "platform/CodePage.h"

#include <algorithm>

namespace kd {

namespace {

// Appends the case folding of one character. In Latin Extended-A the capitals stand
// at even code points, but at odd ones from U+0139 (Ĺ, Ľ, Ň) to U+0148 and from
// U+0179 (Ź, Ż, Ž) to U+017E.
void appendFolded(std::string& out, char32_t c) {
    const auto oddCapitals = [](char32_t x) {
        return (x >= 0x139 && x <= 0x148) || (x >= 0x179 && x <= 0x17E);
    };
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) {
        c += 0x20;
    } else if (c == 0xDF || c == 0x1E9E) { // ß, ẞ
        out += "ss";
        return;
    } else if (c == 0xB5) { // micro sign: Greek mu
        c = 0x3BC;
    } else if (c == 0x130) { // İ: i with a combining dot above
        out += "i\u0307";
        return;
    } else if (c == 0x149) { // ŉ: apostrophe and n
        out += "\u02BCn";
        return;
    } else if (c == 0x178) { // Ÿ
        c = 0xFF;
    } else if (c == 0x17F) { // long s
        c = 's';
    } else if (c >= 0x100 && c <= 0x17E && c != 0x131 && c != 0x138) {
        if (oddCapitals(c) ? c % 2 == 1 : c % 2 == 0)
            c += 1;
    }
    appendUtf8(out, c);
}

} // namespace

std::string foldedProfileName(std::string_view name) {
    if (!isValidUtf8(name)) {
        std::string lower(name);
        for (char& c : lower)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        return lower;
    }
    std::string folded;
    folded.reserve(name.size());
    for (std::size_t pos = 0; pos < name.size();)
        appendFolded(folded, nextCodePoint(name, pos));
    return folded;
}

bool sameProfileName(std::string_view a, std::string_view b) {
    return foldedProfileName(a) == foldedProfileName(b);
}

ProfileNameProblem checkProfileName(std::string_view name,
                                    const std::vector<std::string>& otherNames) {
    if (name.empty())
        return ProfileNameProblem::Empty;
    if (name.find_first_of("/\\") != std::string_view::npos)
        return ProfileNameProblem::Separator;
    if (name.find('.') != std::string_view::npos)
        return ProfileNameProblem::Dot;
    const bool clash =
        std::any_of(otherNames.begin(), otherNames.end(),
                    [name](const std::string& other) { return sameProfileName(name, other); });
    return clash ? ProfileNameProblem::Clash : ProfileNameProblem::None;
}

std::string profileNameProblemText(ProfileNameProblem problem, std::string_view name,
                                   std::string_view languageCode) {
    switch (problem) {
    case ProfileNameProblem::None:
        return {};
    case ProfileNameProblem::Empty:
        return localText(languageCode, ProfileText::NameEmpty);
    case ProfileNameProblem::Separator:
        return localText(languageCode, ProfileText::NameSeparator);
    case ProfileNameProblem::Dot:
        return localText(languageCode, ProfileText::NameDot);
    case ProfileNameProblem::Clash:
        return localText(languageCode, ProfileText::NameClash) + std::string(name);
    }
    return {};
}

} // namespace kd
