/*
 * Rewrites an engine message into the user's language phrase by phrase. Each known English phrase
 * of the table must start where a part of the message starts and end where a part ends; it is then
 * replaced by the text that textOf gives for its id, with the words its "%s" slots matched put
 * into that text. The table is split once into Phrase values and sorted longest first.
 * EngineMessageText walks the message, tries every phrase at each part start through matchAt, and
 * copies any character no phrase covers unchanged. startsPart, endsPart and partEnd decide the
 * boundaries, and filled rebuilds the translated text.
 */
#include "lang/EngineMessages.h"

#include "lang/TResourceStrings.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace kd {
namespace {

// The engine's phrases by message id: its error texts and box captions (12001-12099,
// and the error caption 20000), the system's error descriptions it appends
// (12101-12199), and the details of damaged data, of the steps that failed and of
// started programs (12201-12299). A "%s" stands for a name or number that the text in
// the table holds at its own "%s", in the same order.
const std::vector<std::pair<int, const char*>> kPhrases = {
    {12001, "Wrong password"},
    {12002, "Wrong password or damaged data"},
    {12003, "Cannot create a temporary file beside"},
    {12004, "Cannot create a temporary file in"},
    {12005, "Cannot create a temporary directory beside"},
    {12006, "Cannot find a free temporary name beside"},
    {12007, "Cannot open the directory of"},
    {12008, "Cannot open the temporary directory"},
    {12009, "Cannot put in place"},
    {12010, "Cannot create directory"},
    {12011, "Cannot open directory"},
    {12012, "Cannot open the destination directory"},
    {12013, "Cannot open the destination"},
    {12014, "Cannot replace"},
    {12015, "Cannot write"},
    {12016, "Cannot read"},
    {12017, "Cannot open"},
    {12018, "Cannot flush"},
    {12019, "Cannot create file"},
    {12020, "Cannot open file"},
    {12021, "Cannot read file"},
    {12022, "Cannot write file"},
    {12023, "Cannot flush file"},
    {12024, "Cannot close file"},
    {12025, "Read error in"},
    {12026, "Stream read error"},
    {12027, "Stream write error"},
    {12028, "the device took fewer bytes than written"},
    {12029, "Cant write uncompressed file"},
    {12030, "Not enough room to write archive"},
    {12031, "Not a valid zip file!"},
    {12032, "The archive would exceed 4 GiB, which the ZIP format cannot hold"},
    {12033, "CRC error"},
    {12034, "computed"},
    {12035, "stored"},
    {12036, "Cannot read the archive"},
    {12037, "Bad compressed data"},
    {12038, "unexpected end of data"},
    {12039, "Premature end of file reached"},
    {12040, "Incomplete Zip File"},
    {12041, "Cannot set the permissions of directory"},
    {12042, "Cannot set the time of directory"},
    {12043, "Refused to extract through the symbolic link"},
    {12044, "Not a file name"},
    {12045, "temporary data file in"},
    {12046, "File Exists Alert"},
    {12047, "Replace existing file"},
    {12048, "Unable to create Zip Configuration File to disk"},
    {12049, "The name names no file or directory"},
    {12050, "Unknown Compression Method"},
    {12051, "Unsupported compression method"},
    {12052, "The name is longer than %s bytes"},
    {12053, "AES encryption is not supported"},
    {12054, "The file %s is read-only"},
    {12055, "The encrypted entry is shorter than its encryption header"},
    {12056, "No local header where the directory points"},
    {12057, "Refused, overlapping entries (possible zip bomb)"},
    {12058, "The entry holds %s bytes, not %s"},
    {12059, "Refused a name leading outside the destination"},
    {12060, "nothing written"},
    {12061, "Cannot read the size of"},
    {12062, "ZIP64 archives are not supported"},
    {12063, "the archive has a ZIP64 end record"},
    {12064, "entry"},
    {12065, "its directory runs past the last part"},
    {12066, "Part %s of the multi-part archive is missing"},
    {12067, "a record lies outside part %s of the set"},
    {12068, "The part %s changed while it was read"},
    {12069, "The part %s ended early"},
    {12070, "a part of the set has changed"},
    {12071, "no local header for"},
    {12072, "The multi-part archive %s is incomplete: %s is not its last part"},
    {12073, "Disk %s of the multi-disk set was not inserted"},
    {12074, "Please insert disk %s of the multi-disk set"},
    {12075, "The archive %s would pass 4 GiB, which a ZIP archive without ZIP64 cannot hold"},
    {12076,
     "The self-extractor %s would pass 4 GiB, which a ZIP archive without ZIP64 cannot hold"},
    {12077, "An entry's data would pass 4 GiB, which a ZIP archive without ZIP64 cannot hold"},
    {12078, "The file %s is 4 GiB or larger, which a ZIP archive without ZIP64 cannot hold"},
    {12079, "The archive %s would hold more than 65535 entries, which a ZIP archive without "
            "ZIP64 cannot hold"},
    {12080, "The archive %s would need more than 65535 parts"},
    {12081, "The archive %s has several parts; it is updated only as numbered parts"},
    {12082, "The archive %s has several parts; a self-extractor is a single file"},
    {12083, "The archive %s cannot be made self-extracting"},
    {12084, "A self-extractor is a single file; it cannot be written in several parts"},
    {12085, "The self-extractor's configuration block is missing"},
    {12086, "Cannot make %s executable"},
    {12087, "cannot rename the new archive into place"},
    {12088, "cannot cut the file"},
    {12089, "cannot set its permissions"},
    {12090, "Cannot put the part %s in place"},
    {12091, "part %s of %s has room for only %s bytes"},
    {12092, "too few for a record of"},
    {12093, "Entry name too long"},
    {12094, "Comment longer than 65535 bytes"},
    {12095, "Cannot get random bytes for the encryption header"},
    {12096, "Unable to save Zip Configuration File to disk"},
    {12097, "The first part size must be at least 1 byte, not"},
    {12098, "The further part size must be at least 1 byte, not"},
    {12099, "Seek error in"},
    {20000, "Error"},
    {12101, "Read-only file system"},
    {12102, "Permission denied"},
    {12103, "No space left on device"},
    {12104, "No such file or directory"},
    {12105, "File exists"},
    {12106, "Is a directory"},
    {12107, "Not a directory"},
    {12108, "Disk quota exceeded"},
    {12109, "File name too long"},
    {12110, "Input/output error"},
    {12111, "Operation not permitted"},
    {12112, "Device or resource busy"},
    {12113, "Too many open files"},
    {12114, "Directory not empty"},
    {12115, "Too many levels of symbolic links"},
    {12116, "File too large"},
    {12117, "Too many open files in system"},
    {12118, "No such device or address"},
    {12119, "No such device"},
    {12120, "Stale file handle"},
    {12121, "Value too large for defined data type"},
    {12122, "Text file busy"},
    {12123, "Cannot allocate memory"},
    {12124, "Resource temporarily unavailable"},
    {12125, "Invalid argument"},
    {12126, "Transport endpoint is not connected"},
    {12127, "Host is down"},
    {12128, "Connection timed out"},
    {12129, "Operation not supported"},
    {12130, "Invalid cross-device link"},
    {12131, "Bad file descriptor"},
    {12132, "Interrupted system call"},
    {12133, "Broken pipe"},
    {12134, "Connection reset by peer"},
    {12135, "Exec format error"},
    {12136, "Argument list too long"},
    {12137, "Too many links"},
    {12138, "No medium found"},
    {12139, "Structure needs cleaning"},
    {12201, "invalid block type"},
    {12202, "invalid Huffman code"},
    {12203, "stored block length check failed"},
    {12204, "too many length or distance codes"},
    {12205, "repeat of a code length with no previous one"},
    {12206, "code length repeat past the end"},
    {12207, "no end-of-block code"},
    {12208, "invalid literal/length code"},
    {12209, "invalid distance code"},
    {12210, "distance before the start of the data"},
    {12211, "over-subscribed Huffman code"},
    {12212, "incomplete Huffman code"},
    {12213, "implode tree has too many code lengths"},
    {12214, "implode tree has too few code lengths"},
    {12215, "implode tree is over-subscribed"},
    {12216, "invalid implode code"},
    {12217, "follower index out of range"},
    {12218, "reduce factor out of range"},
    {12219, "shrink code table has a cycle"},
    {12220, "shrink data does not start with a byte"},
    {12221, "shrink code size above 13 bits"},
    {12222, "unknown shrink control code"},
    {12223, "undefined shrink code"},
    {12224, "*** inflate out of memory ***"},
    {12225, "truncate"},
    {12226, "set time"},
    {12227, "flush"},
    {12228, "close"},
    {12229, "set attributes"},
    {12230, "Cannot start"},
    {12231, "The program stopped reading its input"},
    {12232, "The program's input is closed"},
    {12233, "A scratch file in %s has no name to take"},
    {12234, "Could not copy from"},
    {12235, "Cannot load the profile \"%s\""},
    {12236, "Cannot save the profile \"%s\""},
    {12237, "invalid name"},
    {12238, "File is larger than uncompressed size!"},
    {12239, "Seek before the start of"},
    {12240, "Cannot use the temporary file of"},
    {12241, "It is a named pipe, not a regular file"},
    {12242, "It is a directory, not a regular file"},
    {12243, "It is a socket, not a regular file"},
    {12244, "It is a device, not a regular file"},
    {12245, "The symbolic link's text is empty or longer than %s bytes"},
    {12246, "The symbolic link's text holds a zero byte"},
    {12247, "Its path now leads through a symbolic link; nothing is read through links"},
    {12270, "The archive %s is damaged at its entry %s; it is kept as it was (move it away for the "
            "next backup to start a new one)"},
    {12271, "the archive ends inside it"},
    {12272, "its local header disagrees with the directory"},
    {12273, "its data runs into the next record"},
    {12274, "its data does not end where the next record starts"},
    {12275, "its data is damaged"},
    {12276, "its data does not match its size and CRC"},
};

// The marker for a slot, both in the table's phrases and in the translated texts that textOf
// returns.
constexpr std::string_view kSlot = "%s";

// A phrase split at its slots: the fixed pieces, one more than the slots.
struct Phrase {
    // The message id, handed to textOf when the phrase matches.
    int id;
    // The table text itself; its length decides the order in which phrases are tried.
    std::string_view whole;
    // For "The entry holds %s bytes, not %s" the pieces are "The entry holds ", " bytes, not " and
    // an empty last piece, so a phrase without slots has a single piece equal to whole.
    std::vector<std::string_view> pieces;
};

// Cuts the phrase at each "%s" and drops the markers; a slot at the very start or end of the
// phrase yields an empty piece there.
std::vector<std::string_view> piecesOf(std::string_view phrase) {
    std::vector<std::string_view> pieces;
    for (std::size_t start = 0;;) {
        const std::size_t slot = phrase.find(kSlot, start);
        // When no slot is left, slot is npos, so the count runs past the end and substr takes the
        // rest of the phrase as the last piece.
        pieces.push_back(phrase.substr(start, slot - start));
        if (slot == std::string_view::npos)
            return pieces;
        start = slot + kSlot.size();
    }
}

// The phrases longest first, so that "Cannot open directory" wins over "Cannot open".
std::vector<Phrase> longestFirst() {
    // Each table row becomes a Phrase; its views point into the table's string literals, which
    // last for the whole program.
    std::vector<Phrase> phrases;
    for (const auto& [id, text] : kPhrases)
        phrases.push_back({id, text, piecesOf(text)});
    // stable_sort keeps the table's order among phrases of equal length, so the earlier row wins a
    // tie.
    std::stable_sort(phrases.begin(), phrases.end(), [](const Phrase& a, const Phrase& b) {
        return a.whole.size() > b.whole.size();
    });
    return phrases;
}

// A phrase may start only at the beginning or right after ": ", "(", ", ", a line break or ". ",
// for example "computed" in "CRC error: computed 5", but never inside a word.
bool startsPart(std::string_view text, std::size_t at) {
    if (at == 0)
        return true;
    const std::string_view before = text.substr(0, at);
    return before.ends_with(": ") || before.ends_with("(") || before.ends_with(", ") ||
           before.ends_with("\n") || before.ends_with(". ");
}

// A phrase may end only at the text's end or before a blank, colon, semicolon, period, comma,
// closing parenthesis, "!", "?", quote or line break, so "Cannot open" does not match the start of
// "Cannot opened".
bool endsPart(std::string_view text, std::size_t end) {
    if (end == text.size())
        return true;
    return std::string_view(" :;.,)!?\"\n").find(text[end]) != std::string_view::npos;
}

// The first place from `from` on where a part of the message may end.
std::size_t partEnd(std::string_view text, std::size_t from) {
    // Advances to the first position that endsPart accepts.
    while (from < text.size() && !endsPart(text, from))
        ++from;
    // The caller passes one past a piece's end, which lies past the text when that piece ends it;
    // min clamps this back to the text's size.
    return std::min(from, text.size());
}

// Where the phrase ends when it stands at `at`, with what its slots hold there: its
// first piece at `at`, each further one after the slot before it. A slot holds at
// least one character and no line break.
std::optional<std::size_t> matchAt(std::string_view text, std::size_t at, const Phrase& phrase,
                                   std::vector<std::string_view>& slots) {
    // Cleared first, so a phrase that was tried and failed before leaves no stale slots behind.
    slots.clear();
    // The first piece, which may be empty, must stand exactly at at.
    if (!text.substr(at).starts_with(phrase.pieces.front()))
        return std::nullopt;
    std::size_t end = at + phrase.pieces.front().size();
    // Each further piece follows one slot. The search starts one character past end, so a slot
    // before a non-empty piece takes at least one character, and the piece's first occurrence
    // after that closes the slot.
    for (std::size_t i = 1; i < phrase.pieces.size(); ++i) {
        // A slot at the phrase's end runs to where the part ends ("not 10", not "not 1").
        const std::size_t next = phrase.pieces[i].empty() ? partEnd(text, end + 1)
                                                          : text.find(phrase.pieces[i], end + 1);
        // A piece that is absent, or a slot that reaches over a line break, rejects the whole
        // phrase.
        if (next == std::string_view::npos ||
            text.substr(end, next - end).find('\n') != std::string_view::npos)
            return std::nullopt;
        // Trace for "The entry holds 10 bytes, not 12." with 12058: the first piece ends at 16, "
        // bytes, not " is found at 18 giving the slot "10", and the empty last piece runs to the
        // "." giving "12".
        slots.push_back(text.substr(end, next - end));
        end = next + phrase.pieces[i].size();
    }
    // The phrase must also close at a part boundary, so its last piece may not run into a longer
    // word.
    if (!endsPart(text, end))
        return std::nullopt;
    // The returned position is just past the last piece, where the caller resumes scanning.
    return end;
}

// The table's text with the slots' contents at its "%s", in order.
std::string filled(std::string text, const std::vector<std::string_view>& slots) {
    // Fills the "%s" markers of the translated text from left to right. Slots beyond the markers
    // are dropped, and markers beyond the slots stay as "%s".
    std::size_t from = 0;
    for (std::string_view slot : slots) {
        const std::size_t at = text.find(kSlot, from);
        if (at == std::string::npos)
            break;
        text.replace(at, kSlot.size(), slot);
        // Searching resumes after the inserted words, so a "%s" inside a slot's content is never
        // filled again.
        from = at + slot.size();
    }
    return text;
}

} // namespace

// Hands out the table itself, in its row order, not the sorted copy.
const std::vector<std::pair<int, const char*>>& engineMessagePhrases() {
    return kPhrases;
}

std::string EngineMessageText(const std::string& message,
                              const std::function<std::string(int id)>& textOf) {
    // Split and sorted once, on the first call; later calls share the result.
    static const auto phrases = longestFirst();
    std::string result;
    // Translations may be longer or shorter than the original, so the message's size is only a
    // first guess.
    result.reserve(message.size());
    const std::string_view text = message;
    std::vector<std::string_view> slots;
    std::size_t at = 0;
    while (at < text.size()) {
        bool replaced = false;
        // Phrases are tried only where a part may start; anywhere else the character is copied as
        // it is.
        if (startsPart(text, at)) {
            // The first phrase that matches in longest-first order is used, and no shorter phrase
            // is tried at that spot.
            for (const Phrase& phrase : phrases) {
                const std::optional<std::size_t> end = matchAt(text, at, phrase, slots);
                if (!end)
                    continue;
                // textOf is called only for a phrase that matched, once per match.
                const std::string translated = textOf(phrase.id);
                // A table without the phrase keeps the engine's words.
                result += translated.empty() ? std::string(text.substr(at, *end - at))
                                             : filled(translated, slots);
                // Scanning resumes just past the phrase, so none of its own words are matched
                // again inside it.
                at = *end;
                replaced = true;
                break;
            }
        }
        // Unmatched characters go through one at a time, and the next character is tried again as
        // a part start.
        if (!replaced)
            result += text[at++];
    }
    return result;
}

std::string EngineMessageText(const std::string& message) {
    // Looks up each matched id through ResourceStrings.GetText.
    return EngineMessageText(message, [](int id) { return ResourceStrings.GetText(id); });
}

} // namespace kd
