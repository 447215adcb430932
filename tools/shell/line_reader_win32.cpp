// The Windows console edits the line and keeps its history itself (arrow
// keys, F7): lines are read as they come, with std::getline.
#include <io.h>
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <iostream>

#include "shell/line_reader.h"

namespace tovrin::cli {

namespace {

std::atomic<bool> waiting_at_prompt{false};
std::atomic<bool> interrupted{false};

// Ctrl-C at the prompt throws the line away; during a driver call it ends
// the tool as it always does.
BOOL WINAPI on_console_event(DWORD event) {
    if (event != CTRL_C_EVENT || !waiting_at_prompt) return FALSE;
    interrupted = true;
    return TRUE;
}

}  // namespace

struct LineReader::Editor {};

std::string default_history_file() {
    return {};  // the console keeps the history
}

LineReader::LineReader(const std::string& prompt, const std::string& history_file)
    : prompt_(prompt), history_file_(history_file) {
    interactive_ = _isatty(_fileno(stdin)) != 0;
    if (interactive_) SetConsoleCtrlHandler(on_console_event, TRUE);
}

LineReader::~LineReader() {
    if (interactive_) SetConsoleCtrlHandler(on_console_event, FALSE);
}

bool LineReader::next(std::string& line) {
    for (;;) {
        if (interactive_) std::cout << prompt_ << std::flush;
        waiting_at_prompt = true;
        bool read = static_cast<bool>(std::getline(std::cin, line));
        // The console calls the handler on a thread of its own, which may
        // come after the interrupted read has returned.
        if (!read && interactive_) Sleep(100);
        waiting_at_prompt = false;
        if (!interrupted.exchange(false)) return read;
        std::cin.clear();
        std::cout << "\n";
    }
}

void LineReader::remember(const std::string&) {}

}  // namespace tovrin::cli
