// libedit's own API (histedit.h), not its readline emulation: one EditLine
// and one History of our own, with a bounded history, its file, and Ctrl-C
// bound to a function of ours rather than to a signal.
#include <histedit.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "shell/line_reader.h"

namespace tovrin::cli {

struct LineReader::Editor {
    EditLine* line = nullptr;
    History* history = nullptr;
    HistEvent event{};
    FILE* shown = stdout;  // where the editing is shown
    std::string prompt;
    bool interrupted = false;

    static Editor& of(EditLine* line) {
        void* data = nullptr;
        el_get(line, EL_CLIENTDATA, &data);
        return *static_cast<Editor*>(data);
    }
    static const char* prompt_of(EditLine* line) { return of(line).prompt.c_str(); }
    // Ctrl-C: the line ends here and is thrown away.
    static unsigned char discard_line(EditLine* line, int) {
        of(line).interrupted = true;
        return CC_NEWLINE;
    }
};

std::string default_history_file() {
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0') return {};
    return std::string(home) + "/.tovrin_history";
}

LineReader::LineReader(const std::string& prompt, const std::string& history_file)
    : prompt_(prompt), history_file_(history_file) {
    interactive_ = isatty(STDIN_FILENO) == 1;
    if (!interactive_) return;
    editor_ = std::make_unique<Editor>();
    editor_->prompt = prompt;
    // The editing goes where the person looks: standard error when the
    // answers go into a file.
    editor_->shown = isatty(STDOUT_FILENO) == 1 ? stdout : stderr;
    EditLine* line = el_init("tovrin", stdin, editor_->shown, stderr);
    if (line == nullptr) {
        editor_.reset();
        return;
    }
    editor_->line = line;
    el_set(line, EL_CLIENTDATA, editor_.get());
    el_set(line, EL_EDITOR, "emacs");
    el_set(line, EL_SIGNAL, 1);  // the terminal restored if a signal ends the tool
    el_set(line, EL_PROMPT, &Editor::prompt_of);
    // Ctrl-C reaches the editor as a key while a line is edited, so it
    // cannot end the tool with the instrument left open; the terminal's
    // own setting returns for the driver's calls.
    el_set(line, EL_SETTY, "-d", "-isig", nullptr);
    // The wide call: the narrow one copies the name and the text and never frees them.
    el_wset(line, EL_ADDFN, L"tovrin-discard-line", L"throw the line away", &Editor::discard_line);
    el_set(line, EL_BIND, "^C", "tovrin-discard-line", nullptr);
    el_source(line, nullptr);  // the user's ~/.editrc, if any

    editor_->history = history_init();
    if (editor_->history == nullptr) return;
    history(editor_->history, &editor_->event, H_SETSIZE, kHistoryLines);
    history(editor_->history, &editor_->event, H_SETUNIQUE, 1);
    if (!history_file_.empty())
        history(editor_->history, &editor_->event, H_LOAD, history_file_.c_str());
    el_set(line, EL_HIST, history, editor_->history);
}

LineReader::~LineReader() {
    if (!editor_) return;
    if (editor_->line != nullptr) el_end(editor_->line);
    if (editor_->history != nullptr) history_end(editor_->history);
}

bool LineReader::next(std::string& line) {
    if (!editor_) {
        if (interactive_) std::cout << prompt_ << std::flush;
        return static_cast<bool>(std::getline(std::cin, line));
    }
    for (;;) {
        int count = 0;
        const char* text = el_gets(editor_->line, &count);
        if (editor_->interrupted) {
            editor_->interrupted = false;
            std::fputs("^C\n", editor_->shown);
            std::fflush(editor_->shown);
            continue;
        }
        if (text == nullptr || count <= 0) {
            // Ctrl-D: end the prompt's line, so that what follows starts a new one.
            std::fputs("\n", editor_->shown);
            std::fflush(editor_->shown);
            return false;
        }
        line.assign(text, static_cast<std::size_t>(count));
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        return true;
    }
}

void LineReader::remember(const std::string& line) {
    if (!editor_ || editor_->history == nullptr || line.empty()) return;
    history(editor_->history, &editor_->event, H_ENTER, line.c_str());
    // Saved at once: a tool ended during a driver call keeps its lines.
    if (!history_file_.empty()) {
        history(editor_->history, &editor_->event, H_SAVE, history_file_.c_str());
    }
}

}  // namespace tovrin::cli
