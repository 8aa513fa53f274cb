/*
 * Tests translation of error messages built in English: known phrases are replaced with text from
 * a language's resource table, while paths, names and numbers inside them are kept. The helper
 * translates with a table for a given language code. The single-argument form uses the program's
 * global table, whatever language it last loaded. A phrase is replaced only as a whole part of the
 * message, not inside a name or run on into another word.
 */
#include "lang/EngineMessages.h"
#include "lang/TResourceStrings.h"

#include <gtest/gtest.h>

using namespace kd;

namespace {

// Builds the resource table for the language code and hands its lookup to EngineMessageText as a
// callback from string id to text.
std::string in(const char* code, const std::string& message) {
    const TResourceStrings table(code);
    return EngineMessageText(message, [&](int id) { return table.GetText(id); });
}

} // namespace

TEST(EngineMessages, ThePhrasesOfAnErrorTakeTheLanguageAndThePathStays) {
    const std::string readOnly =
        "Cannot create a temporary file beside /mnt/disk/a.txt: Read-only file system";
    // The leading phrase and the system error after the colon are translated separately, and the
    // path between them is copied as it stands.
    EXPECT_EQ(in("CZ", readOnly),
              "Nelze vytvořit dočasný soubor pro /mnt/disk/a.txt: systém souborů je jen pro čtení");
    EXPECT_EQ(in("SK", readOnly), "Nie je možné vytvoriť dočasný súbor pre /mnt/disk/a.txt: "
                                  "systém súborov je len na čítanie");
    // EN leaves the message unchanged.
    EXPECT_EQ(in("EN", readOnly), readOnly);

    EXPECT_EQ(in("CZ", "Wrong password"), "Chybné heslo");
    EXPECT_EQ(in("SK", "Wrong password"), "Nesprávne heslo");
    // Nested parts after each colon are translated in turn, and the hexadecimal values inside the
    // CRC phrase are carried over.
    EXPECT_EQ(in("CZ", "Wrong password or damaged data: CRC error (computed 0000ABCD, stored "
                       "12345678)"),
              "Chybné heslo nebo poškozená data: Chyba CRC (vypočteno 0000ABCD, uloženo 12345678)");
    // The longer phrase wins over the one it starts with.
    EXPECT_EQ(in("CZ", "Cannot open directory /x: Permission denied"),
              "Nelze otevřít adresář /x: přístup odepřen");
    // A quoted path stays as written, including the file name.
    EXPECT_EQ(in("CZ", "Cannot open \"/x/Nastaven.txt\": No such file or directory"),
              "Nelze otevřít \"/x/Nastaven.txt\": soubor nebo adresář neexistuje");
    // Three nested levels, each with a quoted name, are all translated in the SK table.
    EXPECT_EQ(in("SK", "Cannot load the profile \"Data\": Cannot open \"/x/Data.lus\": "
                       "Permission denied"),
              "Nie je možné načítať profil \"Data\": Nie je možné otvoriť \"/x/Data.lus\": "
              "prístup zamietnutý");
    EXPECT_EQ(in("CZ", "Cannot save the profile \"a/b\": invalid name"),
              "Nelze uložit profil \"a/b\": neplatné jméno");
}

TEST(EngineMessages, OnlyWholePartsOfTheMessageAreTranslated) {
    // Inside a name, or run on into another word, a phrase is left alone.
    EXPECT_EQ(in("CZ", "Cannot write /data/Wrong password/Cannot read.txt: File too large"),
              "Nelze zapsat /data/Wrong password/Cannot read.txt: soubor je příliš velký");
    // The phrase followed by more letters is not a whole part, so nothing changes.
    EXPECT_EQ(in("CZ", "Wrong passwords"), "Wrong passwords");
    EXPECT_EQ(in("CZ", "Something else entirely"), "Something else entirely");
    // An empty message stays empty.
    EXPECT_EQ(in("CZ", ""), "");
}

TEST(EngineMessages, FollowsTheProgramsMessageTable) {
    // The single-argument form follows whichever table the global ResourceStrings last loaded.
    ResourceStrings.LoadLanguage("SK");
    EXPECT_EQ(EngineMessageText("Stream write error"), "Chyba zápisu");
    ResourceStrings.LoadLanguage("CZ");
    EXPECT_EQ(EngineMessageText("Stream write error"), "Chyba zápisu");
    // A system error phrase on its own is translated too.
    EXPECT_EQ(EngineMessageText("Permission denied"), "přístup odepřen");
}

TEST(EngineMessages, NamesAndNumbersInsideAPhraseGoWhereTheLanguagePutsThem) {
    // The two numbers fill the places the CZ phrase gives them.
    EXPECT_EQ(in("CZ", "The entry holds 5 bytes, not 8"), "Položka obsahuje 5 bajtů, nikoli 8");
    EXPECT_EQ(in("SK", "Cannot read the archive: The multi-part archive /a/b.zip is incomplete: "
                       "/a/b.z01 is not its last part"),
              "Archív nie je možné čítať: Archív /a/b.zip rozdelený na časti je neúplný: /a/b.z01 "
              "nie je jeho posledná časť");
    EXPECT_EQ(in("CZ", "Not a valid zip file! (a record lies outside part 3 of the set)"),
              "Soubor není platný archiv ZIP! (záznam leží mimo část 3 sady)");
    // A name inside a phrase never runs across a line break, and the phrase must end.
    EXPECT_EQ(in("CZ", "The entry holds 5\nbytes, not 8"), "The entry holds 5\nbytes, not 8");
    // Here "read-only" is followed by more letters, so the phrase does not end and is not matched.
    EXPECT_EQ(in("CZ", "The file /x is read-onlyish"), "The file /x is read-onlyish");
    EXPECT_EQ(in("CZ", "Unknown Compression Method 14"), "Neznámá metoda komprese 14");
    // A number at the phrase's end is taken whole, wherever the part ends.
    EXPECT_EQ(in("CZ", "The entry holds 3 bytes, not 10"), "Položka obsahuje 3 bajtů, nikoli 10");
    EXPECT_EQ(in("SK", "Wrong password or damaged data: The entry holds 1234 bytes, not 99999"),
              "Nesprávne heslo alebo poškodené dáta: Položka obsahuje 1234 bajtov, nie 99999");
    // The phrase is matched inside parentheses, and the closing parenthesis is kept after it.
    EXPECT_EQ(in("CZ", "x (The entry holds 12 bytes, not 345)"),
              "x (Položka obsahuje 12 bajtů, nikoli 345)");
    EXPECT_EQ(in("CZ", "Wrong password or damaged data: File is larger than uncompressed size!"),
              "Chybné heslo nebo poškozená data: Soubor je větší než jeho nekomprimovaná velikost!");
    EXPECT_EQ(in("CZ", "Bad compressed data: invalid distance code"),
              "Poškozená komprimovaná data: neplatný kód vzdálenosti");
}
