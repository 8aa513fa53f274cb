/*
 * Writes the run's log files and formats the fixed-width lines that go into them. A RunLogFile is
 * either open on a descriptor or held, gathering lines under a path not yet opened until openHeld
 * or close opens it. Lines are escaped, ended with CRLF and buffered up to kFlushBytes, except the
 * first, which is written at once. The run_log helpers build header, file and directory lines from
 * resource texts.
 */
#include "app/core/logs/RunLogs.h"

#include "app/core/logs/RunMessages.h"
#include "lang/TResourceStrings.h"
#include "platform/CodePage.h"
#include "platform/DateText.h"
#include "platform/Exception.h"
#include "platform/PrintableText.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <utility>

namespace kd {
namespace {

std::string text(int id) {
    return ResourceStrings.GetText(id);
}

std::string padLeft(std::string_view value, std::size_t width) {
    // Right-aligns. A value longer than width is not cut, so 11 digits in a width of 10 stay 11.
    return value.size() >= width ? std::string(value)
                                 : std::string(width - value.size(), ' ') + std::string(value);
}

// Lines gathered before they are written.
constexpr std::size_t kFlushBytes = 4096;

} // namespace

RunLogFile::~RunLogFile() {
    close();
}

RunLogFile& RunLogFile::operator=(RunLogFile&& other) noexcept {
    // The own file is closed, and any held lines written, before the other's state is taken.
    if (this != &other) {
        close();
        fd_ = std::move(other.fd_);
        path_ = std::move(other.path_);
        pending_ = std::move(other.pending_);
        tried_ = other.tried_;
        // The source's held flag is cleared so that its own close does not open the held path as
        // well.
        held_ = std::exchange(other.held_, false);
    }
    return *this;
}

void RunLogFile::open(const std::string& path, bool append) {
    close();
    // append keeps earlier content; otherwise the file is truncated. tried_ is reset so the first
    // line of the new file goes out at once.
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC);
    UniqueFd fd(::open(path.c_str(), flags, 0644));
    if (!fd)
        throw Exception("Cannot open the log " + path + ": " + std::strerror(errno));
    fd_ = std::move(fd);
    path_ = path;
    tried_ = false;
}

void RunLogFile::hold(const std::string& path) {
    close();
    // Earlier pending lines are dropped, and no file is created until openHeld or close.
    pending_.clear();
    path_ = path;
    held_ = true;
}

void RunLogFile::openHeld(bool append) {
    if (!held_)
        return;
    // held_ is cleared before open, whose close() would otherwise come back here.
    held_ = false;
    std::string lines = std::exchange(pending_, {});
    open(path_, append);
    pending_ = std::move(lines);
    flush();
}

void RunLogFile::writeLine(std::string_view line) {
    // With neither a file nor a held path, lines are dropped.
    if (!fd_ && !held_)
        return;
    // Whatever a line holds (a file name may hold a line break), it stays one line.
    pending_ += PrintableText(line);
    pending_ += "\r\n";
    // The first line goes at once: a log that takes nothing ends the run there.
    if (!held_ && (pending_.size() >= kFlushBytes || !tried_))
        flush();
}

void RunLogFile::flush() {
    if (held_)
        return; // written when the file is opened
    // Taken whatever happens: lines that did not go are not tried again.
    const std::string bytes = std::exchange(pending_, {});
    // tried_ is set once any bytes were attempted, even if the write then throws.
    tried_ = tried_ || !bytes.empty();
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd_.get(), bytes.data() + done, bytes.size() - done);
        // An interrupted write is retried. A partial write continues from where it stopped.
        if (n < 0 && errno == EINTR)
            continue;
        // A zero-byte write is reported as "no room".
        if (n <= 0)
            throw Exception("Cannot write the log " + path_ + ": " +
                            (n < 0 ? std::strerror(errno) : "no room"));
        done += static_cast<std::size_t>(n);
    }
}

bool RunLogFile::close() {
    if (held_) {
        try {
            // A held file is opened in append mode here and its lines written. An open failure
            // makes close report false.
            openHeld(true);
        } catch (const Exception&) {
            return false;
        }
    }
    if (!fd_)
        return true;
    bool written = true;
    try {
        flush();
    } catch (const Exception&) {
        written = false;
    }
    // The descriptor is closed even after a failed flush, and either failure gives false.
    return fd_.close() == 0 && written;
}

bool RunLogs::closeAll() {
    // The profile log is closed first and kept aside, so the protocol file is closed even when the
    // first close fails.
    const bool profileClosed = ProfileLogFile.close();
    return ProtocolFile.close() && profileClosed;
}

namespace run_log {

std::string padRight(std::string_view value, std::size_t width) {
    // Measured as the log will show it; writeLine escapes it, once.
    const std::size_t length = utf8Length(PrintableText(value));
    std::string result(value);
    if (length < width)
        result.append(width - length, ' ');
    return result;
}

std::string headerLine(const std::string& profileName, TDateTime when) {
    return text(run_msg::HeaderBefore) + profileName + "\" " + formatShortDate(when) +
           text(run_msg::HeaderAt) + " " + formatTime(when);
}

std::string ruleLine() {
    return std::string(36, '-');
}

std::string storedFileLine(std::string_view name, std::uint64_t uncompressed,
                           std::uint64_t compressed, TDateTime modified) {
    // Columns: name padded to 40, eight spaces, both sizes right-aligned in 10 with three spaces
    // between, then the date and time in 10 each. A size of 567 becomes seven spaces and "567".
    return padRight(name, 40) + std::string(8, ' ') + padLeft(std::to_string(uncompressed), 10) +
           "   " + padLeft(std::to_string(compressed), 10) + "  " +
           padLeft(formatShortDate(modified), 10) + "  " + padLeft(formatTime(modified), 10);
}

std::string fileNotOpenedLine(std::string_view name) {
    return text(run_msg::NotOpenedBefore) + std::string(name) + text(run_msg::NotOpenedAfter);
}

std::string incompleteLine() {
    return text(run_msg::Unfinished);
}

std::string overwrittenFileLine(std::string_view name, TDateTime modified) {
    return padRight(name, 40) + std::string(8, ' ') + text(run_msg::OverwrittenBefore) + " " +
           padLeft(formatShortDate(modified), 10) + "  " + padLeft(formatTime(modified), 10);
}

std::string extractedFileLine(std::string_view name) {
    return extractedFileLine(name, text(run_msg::Extracted));
}

std::string extractedFileLine(std::string_view name, std::string_view verdict) {
    // The verdict column uses seven spaces after the name, where stored and overwritten lines use
    // eight.
    return padRight(name, 40) + std::string(7, ' ') + std::string(verdict);
}

// messageAfter is a resource id, looked up like the text before the directory.
std::string directoryLine(std::string_view directory, int messageAfter) {
    return text(run_msg::Directory) + std::string(directory) + text(messageAfter);
}

} // namespace run_log
} // namespace kd
