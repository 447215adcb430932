// The SCPI error queue: first in, first out, bounded. When it is full, the
// newest entry gives way to -350 "Queue overflow", as SCPI has it.
#pragma once

#include <cstddef>
#include <deque>
#include <string>

namespace tovrin::sim {

struct QueuedError {
    int code;
    std::string text;
};

class ErrorQueue {
public:
    static constexpr std::size_t kCapacity = 10;

    void push(int code, std::string text);
    // The oldest entry, removed; 0 "No error" when the queue is empty.
    QueuedError pop();
    std::size_t count() const { return entries_.size(); }
    void clear() { entries_.clear(); }

private:
    std::deque<QueuedError> entries_;
};

}  // namespace tovrin::sim
