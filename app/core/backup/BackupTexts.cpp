#include "app/core/backup/BackupTexts.h"

#include "lang/EngineMessages.h"
#include "lang/Translations.h"

#include <array>
#include <initializer_list>

namespace kd::backup_text {
namespace {

enum Text : std::size_t { CannotDelete, CannotRename, TextCount };

constexpr std::array<Translations, TextCount> kTexts = {{
    {"Nejstarší verzi zálohy \"%s\" nelze smazat (%s); zůstává více verzí, než je nastaveno.",
     "The oldest version \"%s\" of the backup cannot be deleted (%s); more versions than set "
     "are kept.",
     "Najstaršiu verziu zálohy \"%s\" nemožno zmazať (%s); zostáva viac verzií, než je "
     "nastavené."},
    {"Verzi zálohy \"%s\" nelze přejmenovat na \"%s\" (%s); verze zůstávají pod svými čísly.",
     "The backup version \"%s\" cannot be renamed to \"%s\" (%s); the versions keep their "
     "numbers.",
     "Verziu zálohy \"%s\" nemožno premenovať na \"%s\" (%s); verzie zostávajú pod svojimi "
     "číslami."},
}};

// The text with each "%s" replaced by the next value, in order.
std::string filled(std::string_view languageCode, Text id,
                   std::initializer_list<std::string> values) {
    std::string result = kTexts[id].in(languageCode);
    std::size_t from = 0;
    for (const std::string& value : values) {
        const std::size_t at = result.find("%s", from);
        if (at == std::string::npos)
            break;
        result.replace(at, 2, value);
        from = at + value.size();
    }
    return result;
}

std::string reasonText(const std::string& reason) {
    return EngineMessageText(reason);
}

} // namespace

std::string cannotDeleteVersion(std::string_view languageCode, const std::string& path,
                                const std::string& reason) {
    return filled(languageCode, CannotDelete, {path, reasonText(reason)});
}

std::string cannotRenameVersion(std::string_view languageCode, const std::string& from,
                                const std::string& to, const std::string& reason) {
    return filled(languageCode, CannotRename, {from, to, reasonText(reason)});
}

} // namespace kd::backup_text
