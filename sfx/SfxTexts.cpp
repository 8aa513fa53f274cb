/*
 * Holds the self-extractor's messages in Czech, English and Slovak and fills in their "%s" places.
 * It also picks the language code from the environment and reads the typed answer to the replace
 * question. kTexts is indexed by SfxText, so its entries must stay in the enum's order; the
 * array's size is tied to SfxText::Count. sfxText and replaceAnswerOf both read the global
 * LanguageCode, which must be set before either is called.
 */
#include "sfx/SfxTexts.h"

#include "lang/TResourceStrings.h"
#include "lang/Translations.h"

#include <array>
#include <cstdlib>
#include <string_view>

namespace kd {
namespace {

// Each entry lists the Czech, English and Slovak text, in that order. Inserting or moving an entry
// without the matching enum change shifts every later message onto the wrong key.
constexpr std::array<Translations, static_cast<std::size_t>(SfxText::Count)> kTexts = {{
    {"Soubory rozbalené do %s: %s", "Files extracted to %s: %s", "Súbory rozbalené do %s: %s"},
    {"Soubory, které nebyly rozbaleny: %s (každý je uveden výše i s důvodem)",
     "Files not extracted: %s (each is named above with the reason)",
     "Súbory, ktoré neboli rozbalené: %s (každý je uvedený vyššie aj s dôvodom)"},
    {"Adresáře, které nebyly vytvořeny nebo nastaveny jako v archivu: %s (jsou uvedeny výše)",
     "Folders not created or not set as stored: %s (named above)",
     "Adresáre, ktoré neboli vytvorené alebo nastavené ako v archíve: %s (sú uvedené vyššie)"},
    {"Nerozbaleno: %s: %s", "Not extracted: %s: %s", "Nerozbalené: %s: %s"},
    {"soubor už existuje a zůstal, jak byl", "the file exists and was kept as it is",
     "súbor už existuje a zostal, ako bol"},
    {"Tento samorozbalovací archiv neobsahuje žádné soubory", "This self-extractor holds no files",
     "Tento samorozbaľovací archív neobsahuje žiadne súbory"},
    {"Nesprávné heslo pro %s.", "Wrong password for %s.", "Nesprávne heslo pre %s."},
    {"Heslo (prázdné soubor přeskočí): ", "Password (empty to skip): ",
     "Heslo (prázdne súbor preskočí): "},
    {"Heslo: ", "Password: ", "Heslo: "},
    {"Rozbalit do [%s]: ", "Extract to [%s]: ", "Rozbaliť do [%s]: "},
    {"Nahradit %s? [a]no, [n]e, [v]šechny, [ž]ádný: ", "Replace %s? [y]es, [n]o, [A]ll, [N]one: ",
     "Nahradiť %s? [á]no, [n]ie, [v]šetky, [ž]iadny: "},
    {"Spouštím: %s", "Running: %s", "Spúšťam: %s"},
    {"Příkaz skončil s návratovým kódem %s", "The command ended with status %s",
     "Príkaz skončil s návratovým kódom %s"},
    {"Přerušeno.", "Cancelled.", "Prerušené."},
    {"Nápověda: %s --help", "Try %s --help", "Pomocník: %s --help"},
    {"Neznámý způsob přepisování \"%s\" (ask, always nebo never)",
     "Unknown overwrite mode \"%s\" (ask, always or never)",
     "Neznámy spôsob prepisovania \"%s\" (ask, always alebo never)"},
    {"Volba %s potřebuje hodnotu", "Option %s needs a value", "Voľba %s potrebuje hodnotu"},
    {"Víc než jeden cíl: %s", "More than one destination: %s", "Viac ako jeden cieľ: %s"},
    {"Neznámá volba %s", "Unknown option %s", "Neznáma voľba %s"},
    {"Tento archiv nedovoluje změnit způsob přepisování",
     "This archive does not let the overwrite mode be changed",
     "Tento archív nedovoľuje zmeniť spôsob prepisovania"},
    {"Tento archiv nedovoluje vybírat soubory; rozbalí všechny",
     "This archive does not let files be chosen; it extracts all of them",
     "Tento archív nedovoľuje vyberať súbory; rozbalí všetky"},
    {"Tento archiv nedovoluje vynechat svůj příkaz",
     "This archive does not let its command be left out",
     "Tento archív nedovoľuje vynechať svoj príkaz"},
    {"Použití: %s [volby] [cíl]\n\n"
     "Rozbalí soubory tohoto samorozbalovacího archivu do cílového adresáře\n"
     "(výchozí: %s).\n\n",
     "Usage: %s [options] [destination]\n\n"
     "Extracts the files of this self-extracting archive into the destination\n"
     "directory (default: %s).\n\n",
     "Použitie: %s [voľby] [cieľ]\n\n"
     "Rozbalí súbory tohto samorozbaľovacieho archívu do cieľového adresára\n"
     "(predvolený: %s).\n\n"},
    {"aktuální adresář", "the current directory", "aktuálny adresár"},
    {"  -d, --dest ADRESÁŘ      cílový adresář (jako argument)\n"
     "  -y, --yes               neptat se na cílový adresář\n"
     "  -p, --password TEXT     heslo zašifrovaných souborů; bez něj se na heslo\n"
     "                          v případě potřeby zeptá (nezobrazuje se), nebo je\n"
     "                          přečte jako řádek ze standardního vstupu, když to\n"
     "                          není terminál\n",
     "  -d, --dest DIR          the destination directory (as the argument)\n"
     "  -y, --yes               do not ask for the destination\n"
     "  -p, --password TEXT     the password of encrypted files; without it the\n"
     "                          password is asked for (not shown) when needed, or\n"
     "                          read as a line from standard input when that is\n"
     "                          not a terminal\n",
     "  -d, --dest ADRESÁR      cieľový adresár (ako argument)\n"
     "  -y, --yes               nepýtať sa na cieľový adresár\n"
     "  -p, --password TEXT     heslo zašifrovaných súborov; bez neho sa na heslo\n"
     "                          v prípade potreby opýta (nezobrazuje sa), alebo ho\n"
     "                          prečíta ako riadok zo štandardného vstupu, keď to\n"
     "                          nie je terminál\n"},
    {"  -o, --overwrite REŽIM   existující soubory: ask (zeptat se), always (vždy\n"
     "                          přepsat) nebo never (nikdy nepřepsat)\n",
     "  -o, --overwrite MODE    existing files: ask, always or never\n",
     "  -o, --overwrite REŽIM   existujúce súbory: ask (opýtať sa), always (vždy\n"
     "                          prepísať) alebo never (nikdy neprepísať)\n"},
    {"  -f, --files MASKY       rozbalit jen soubory odpovídající maskám\n"
     "                          (oddělené \";\", * a ?; lze opakovat)\n",
     "  -f, --files MASKS       extract only the files matching these masks\n"
     "                          (\";\"-separated, * and ?; may be repeated)\n",
     "  -f, --files MASKY       rozbaliť len súbory zodpovedajúce maskám\n"
     "                          (oddelené \";\", * a ?; možno opakovať)\n"},
    {"  -n, --no-run            po rozbalení nespouštět příkaz\n",
     "  -n, --no-run            do not run the command after extracting\n",
     "  -n, --no-run            po rozbalení nespúšťať príkaz\n"},
    {"  -l, --list              vypsat soubory archivu a skončit\n"
     "  -h, --help              zobrazit tento text\n"
     "\n"
     "Návratový kód: 0, když byly rozbaleny všechny soubory, 1, když některé ne\n"
     "(i existující soubor, který zůstal) nebo nastala chyba, 2 při chybném\n"
     "příkazovém řádku.\n",
     "  -l, --list              list the archive's files and end\n"
     "  -h, --help              show this text\n"
     "\n"
     "Exit status: 0 when every file was extracted, 1 when some were not (an\n"
     "existing file kept included) or an error occurred, 2 for a wrong command\n"
     "line.\n",
     "  -l, --list              vypísať súbory archívu a skončiť\n"
     "  -h, --help              zobraziť tento text\n"
     "\n"
     "Návratový kód: 0, keď boli rozbalené všetky súbory, 1, keď niektoré nie\n"
     "(aj existujúci súbor, ktorý zostal) alebo nastala chyba, 2 pri chybnom\n"
     "príkazovom riadku.\n"},
}};

// "cs_CZ.UTF-8" gives "CZ", "sk" "SK", "en_GB" "EN"; others nothing.
std::string codeOfLocale(std::string_view locale) {
    // Compares a prefix only, so "cs", "cs_CZ" and "csb" all give "CZ". "C" and "POSIX" give
    // nothing.
    if (locale.starts_with("cs"))
        return "CZ";
    if (locale.starts_with("sk"))
        return "SK";
    if (locale.starts_with("en"))
        return "EN";
    return "";
}

bool oneOf(const std::string& typed, std::initializer_list<std::string_view> answers) {
    for (const std::string_view answer : answers)
        if (typed == answer)
            return true;
    return false;
}

} // namespace

// Fills the "%s" places left to right. Extra arguments are ignored, and places without an argument
// stay as "%s". The search resumes after the inserted text, so an argument that itself contains
// "%s" is never expanded. For example, NotExtracted with {"a.txt", "locked"} becomes "Not
// extracted: a.txt: locked" in English.
std::string sfxText(SfxText text, const std::vector<std::string>& arguments) {
    std::string result = kTexts[static_cast<std::size_t>(text)].in(LanguageCode);
    std::size_t at = 0;
    for (const std::string& argument : arguments) {
        at = result.find("%s", at);
        if (at == std::string::npos)
            break;
        result.replace(at, 2, argument);
        at += argument.size();
    }
    return result;
}

std::string sfxLanguageFromEnvironment() {
    // A non-empty LANGUAGE decides on its own. For example, "de:sk:cs" gives "SK", and "de:fr"
    // gives "EN" without looking at LC_ALL or LANG.
    if (const char* list = std::getenv("LANGUAGE"); list && *list) {
        std::string_view rest = list;
        while (!rest.empty()) {
            const std::size_t colon = rest.find(':');
            if (const std::string code = codeOfLocale(rest.substr(0, colon)); !code.empty())
                return code;
            // Without a further colon the rest is dropped whole, which ends the loop.
            rest.remove_prefix(colon == std::string_view::npos ? rest.size() : colon + 1);
        }
        return "EN";
    }
    // Only the first of these that is set and non-empty counts. LC_ALL="de_DE" gives "EN" even
    // when LANG names Czech.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* locale = std::getenv(name); locale && *locale) {
            const std::string code = codeOfLocale(locale);
            return code.empty() ? "EN" : code;
        }
    return "EN";
}

ReplaceAnswer replaceAnswerOf(const std::string& typed) {
    // Compares the whole typed string exactly, with no trimming, so " y" or "Yes" are Unknown and
    // the caller has to decide what to do with them.
    if (LanguageCode == "EN") {
        // The letter case tells "n" (no) from "N" (none).
        if (oneOf(typed, {"y", "Y", "yes"}))
            return ReplaceAnswer::Yes;
        if (oneOf(typed, {"n", "no"}))
            return ReplaceAnswer::No;
        if (oneOf(typed, {"A", "all"}))
            return ReplaceAnswer::All;
        if (oneOf(typed, {"N", "none"}))
            return ReplaceAnswer::None;
        return ReplaceAnswer::Unknown;
    }
    // Czech and Slovak answers differ in their letters, whatever their case.
    if (oneOf(typed, {"a", "A", "á", "Á", "ano", "áno"}))
        return ReplaceAnswer::Yes;
    if (oneOf(typed, {"n", "N", "ne", "nie"}))
        return ReplaceAnswer::No;
    if (oneOf(typed, {"v", "V"}))
        return ReplaceAnswer::All;
    if (oneOf(typed, {"ž", "Ž", "z", "Z"}))
        return ReplaceAnswer::None;
    return ReplaceAnswer::Unknown;
}

} // namespace kd
