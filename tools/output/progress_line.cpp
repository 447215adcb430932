/*
 * Draws a progress line from a thread that the constructor starts, that redraws and sleeps in
 * run(), and that the destructor stops and joins before it wipes the line. Without a terminal no
 * thread starts, and the destructor returns at once.
 */
#include "output/progress_line.h"

#include <cstdio>

#include "output/number_text.h"
#include "output/terminal.h"

namespace tovrin::cli {

namespace {

constexpr std::chrono::milliseconds kRedraw{500};
constexpr int kBarWidth = 24;

}  // namespace

ProgressLine::ProgressLine(std::string text, double total_s, double scale)
    : text_(std::move(text)),
      total_s_(total_s),
      scale_(scale),
      start_(std::chrono::steady_clock::now()) {
    if (stderr_is_terminal()) thread_ = std::thread([this] { run(); });
}

ProgressLine::~ProgressLine() {
    if (!thread_.joinable()) return;
    {
        // Set under the mutex, so that the wake-up cannot fall between run()'s test of done_ and
        // its wait.
        std::lock_guard<std::mutex> lock(mutex_);
        done_ = true;
    }
    wake_.notify_one();
    thread_.join();
    // Blanks the line for what follows (no terminal escapes: a Windows
    // console shows them as text).
    std::string blank = "\r" + std::string(drawn_length_, ' ') + "\r";
    std::fputs(blank.c_str(), stderr);
    std::fflush(stderr);
}

void ProgressLine::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!done_) {
        std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start_;
        draw(elapsed.count() * scale_);
        // Releases the mutex while it waits and ends early once done_ is set, so the destructor
        // need not sit out the half second.
        wake_.wait_for(lock, kRedraw, [this] { return done_; });
    }
}

void ProgressLine::draw(double elapsed_s) {
    std::string line = "  " + text_ + " ";
    if (total_s_ > 0.0) {
        // Held at the total, so that a step running over keeps the bar full and the count of dots
        // does not go negative. 12 of 60 s gives 4.8, cut to 4 marks and 20 dots.
        double shown = elapsed_s < total_s_ ? elapsed_s : total_s_;
        int filled = static_cast<int>(shown / total_s_ * kBarWidth);
        line += "[" + std::string(static_cast<std::size_t>(filled), '#') +
                std::string(static_cast<std::size_t>(kBarWidth - filled), '.') + "] " +
                fixed_text(shown, 0) + " of " + fixed_text(total_s_, 0) + " s";
    } else {
        line += fixed_text(elapsed_s, 0) + " s";
    }
    // Over the last one, padded where that was longer; one write per
    // redraw, which stdio's own lock keeps whole.
    std::size_t length = line.size();
    if (length < drawn_length_) line += std::string(drawn_length_ - length, ' ');
    drawn_length_ = length > drawn_length_ ? length : drawn_length_;
    line = "\r" + line;
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
}

}  // namespace tovrin::cli
