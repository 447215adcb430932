// Where the shell's lines come from. On a POSIX terminal: libedit, with
// line editing, a prompt and a history kept across sessions; on a Windows
// console: the console's own line editing and history. From a file or a
// pipe: plain lines, no prompt, no history (line_reader_posix.cpp,
// line_reader_win32.cpp).
#pragma once

#include <memory>
#include <string>

namespace tovrin::cli {

class LineReader {
public:
    // history_file: where the history lives between sessions (POSIX
    // terminals only); empty for none.
    LineReader(const std::string& prompt, const std::string& history_file);
    ~LineReader();
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    // Whether a person types the lines (standard input is a terminal).
    bool interactive() const { return interactive_; }
    // The next line, without its line end; false at the end of the input.
    // Ctrl-C at the prompt discards the line typed so far and prompts again.
    bool next(std::string& line);
    // Keeps a line in the history (and its file) for recall.
    void remember(const std::string& line);

private:
    struct Editor;  // the platform's line editor, when interactive
    std::unique_ptr<Editor> editor_;
    std::string prompt_;
    std::string history_file_;
    bool interactive_ = false;
};

// The history file for this user: $HOME/.tovrin_history; empty without HOME.
std::string default_history_file();

// The longest history kept, in lines.
inline constexpr int kHistoryLines = 1000;

}  // namespace tovrin::cli
