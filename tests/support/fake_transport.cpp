#include "support/fake_transport.h"

#include <cstring>

#include "core/driver_state.h"
#include "tovrin.h"

namespace tovrin::testing {

int FakeTransport::record(const char* message, std::size_t length) {
    messages.emplace_back(message, length);
    if (on_message) on_message(messages.back());
    auto failure = failures_.find(static_cast<int>(messages.size()));
    if (failure == failures_.end()) return 0;
    int code = failure->second;
    failures_.erase(failure);  // fires once, even if a test clears messages
    return code;
}

int FakeTransport::send_command(int, const char* message, std::size_t length) {
    return record(message, length);
}

int FakeTransport::send_query(int, const char* message, std::size_t length, char* answer) {
    int code = record(message, length);
    if (code != 0) return code;
    std::string query(message, length);
    if (!query.empty() && query.back() == '\n') query.pop_back();
    std::string reply;
    auto scripted = answers.find(query);
    if (scripted != answers.end() && !scripted->second.empty()) {
        reply = scripted->second.front();
        if (scripted->second.size() > 1) scripted->second.pop_front();
    }
    std::size_t kept = reply.size() < static_cast<std::size_t>(tovrin_MAX_CMD - 1)
                           ? reply.size()
                           : static_cast<std::size_t>(tovrin_MAX_CMD - 1);
    std::memcpy(answer, reply.data(), kept);
    answer[kept] = '\0';
    return 0;
}

std::vector<std::string> FakeTransport::texts() const {
    std::vector<std::string> result;
    for (const std::string& message : messages) {
        result.push_back(!message.empty() && message.back() == '\n'
                             ? message.substr(0, message.size() - 1)
                             : message);
    }
    return result;
}

int FakeTransport::interface_kind() const {
    return core::state.interface_kind == tovrin_SERIAL ? tovrin_SERIAL : tovrin_GPIB;
}

}  // namespace tovrin::testing
