// The program messages a meter received, in order and byte for byte
// (terminating line feed included), so that tests can assert what went over
// the wire. It keeps the first kCapacity messages and counts all.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tovrin::sim {

class MessageLog {
public:
    static constexpr std::size_t kCapacity = 100000;

    void record(std::string_view message);
    std::size_t count() const { return count_; }
    // The index-th message, or nullptr when it was never kept.
    const std::string* message(std::size_t index) const;
    void clear();

private:
    std::vector<std::string> messages_;
    std::size_t count_ = 0;
};

}  // namespace tovrin::sim
