// A line on stderr that shows a long step going on ("recording 12 of 60 s",
// "reading the curve back: 3 s"), redrawn by a thread of its own twice a
// second while the step blocks the tool, and cleared when it ends. Only
// when stderr is a terminal: a file or pipe gets nothing.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace tovrin::cli {

class ProgressLine {
public:
    // text, then the elapsed time times scale (the simulated meter's time
    // scale), "of" total_s when total_s is above 0.
    ProgressLine(std::string text, double total_s = 0.0, double scale = 1.0);
    ~ProgressLine();
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

private:
    void run();
    void draw(double elapsed_s);

    std::string text_;
    double total_s_;
    double scale_;
    std::chrono::steady_clock::time_point start_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    std::size_t drawn_length_ = 0;  // the longest line drawn, to blank it
    std::thread thread_;
};

}  // namespace tovrin::cli
