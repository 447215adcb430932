/*
 * Keeps copies of messages until the store is full; after that an index below count() can still
 * give nullptr from message().
 */
#include "meter/message_log.h"

namespace tovrin::sim {

void MessageLog::record(std::string_view message) {
    if (messages_.size() < kCapacity) messages_.emplace_back(message);
    ++count_;
}

const std::string* MessageLog::message(std::size_t index) const {
    return index < messages_.size() ? &messages_[index] : nullptr;
}

void MessageLog::clear() {
    messages_.clear();
    count_ = 0;
}

}  // namespace tovrin::sim
