#include "meter/error_queue.h"

#include "scpi/scpi_errors.h"

namespace tovrin::sim {

void ErrorQueue::push(int code, std::string text) {
    if (entries_.size() < kCapacity) {
        entries_.push_back(QueuedError{.code = code, .text = std::move(text)});
        return;
    }
    entries_.back() =
        QueuedError{.code = kQueueOverflow, .text = std::string(error_text(kQueueOverflow))};
}

QueuedError ErrorQueue::pop() {
    if (entries_.empty()) {
        return QueuedError{.code = kNoError, .text = std::string(error_text(kNoError))};
    }
    QueuedError oldest = std::move(entries_.front());
    entries_.pop_front();
    return oldest;
}

}  // namespace tovrin::sim
