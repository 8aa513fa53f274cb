/*
 * Signal handlers only set a flag, which AskLine and processEvents check. AskLine writes the
 * question to standard error and reads standard input one byte at a time until a newline; for
 * hidden input on a terminal it keeps an EchoOff alive for the length of the read.
 */
#include "sfx/SfxConsole.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <termios.h>
#include <unistd.h>

namespace kd {

namespace {

// Written only by the handler; volatile sig_atomic_t keeps that write visible to the checks.
volatile std::sig_atomic_t interrupted = 0;

extern "C" void onInterrupt(int) {
    interrupted = 1;
}

// Turns the terminal's echo off for as long as it lives.
class EchoOff {
public:
    EchoOff() {
        if (::tcgetattr(STDIN_FILENO, &saved_) != 0)
            return;
        termios quiet = saved_;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        // TCSAFLUSH also drops input typed before echo went off; active_ stays false if the change
        // fails, so nothing is restored.
        active_ = ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0;
    }
    ~EchoOff() {
        if (active_) {
            ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_);
            // The user's Enter was not echoed, so this ends the question's line.
            std::fputc('\n', stderr);
        }
    }
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;

private:
    termios saved_{};
    bool active_ = false;
};

} // namespace

SfxConsole::SfxConsole() {
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0; // no restart: a waiting read returns at once
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
}

bool SfxConsole::InputIsTerminal() {
    return ::isatty(STDIN_FILENO) == 1;
}

bool SfxConsole::Interrupted() {
    return interrupted != 0;
}

std::optional<std::string> SfxConsole::AskLine(const std::string& prompt, bool hidden) {
    // Input that has ended answers nothing more: no further question is shown.
    if (inputEnded_)
        return std::nullopt;
    std::fputs(prompt.c_str(), stderr);
    std::fflush(stderr);
    std::optional<EchoOff> echoOff;
    if (hidden && InputIsTerminal())
        echoOff.emplace();
    std::string line;
    for (;;) {
        char ch = 0;
        // One byte per read, so nothing past the line's newline is consumed and it stays for the
        // next question.
        const ssize_t n = ::read(STDIN_FILENO, &ch, 1);
        // Other signals are retried; a read broken by Ctrl+C or SIGTERM falls through and returns
        // nullopt.
        if (n < 0 && errno == EINTR && !Interrupted())
            continue;
        if (n <= 0) {
            // Only a real end of input (0) stops later questions; a read error or an interrupt
            // does not.
            inputEnded_ = n == 0;
            if (line.empty() && !echoOff)
                std::fputc('\n', stderr); // the question's line ends all the same
            // A last line without a newline is still returned, unless it is empty or Ctrl+C came.
            return line.empty() || Interrupted() ? std::nullopt : std::optional(line);
        }
        if (ch == '\n')
            break;
        line += ch;
    }
    // Drops the "\r" of a line ended by "\r\n".
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

void SfxConsole::processEvents() {
    if (Interrupted() && cancel_)
        cancel_();
}

} // namespace kd
