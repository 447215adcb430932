#include "output/meter_errors.h"

#include <charconv>

#include "tovrin.h"

namespace tovrin::cli {

namespace {

// The meter's queue holds a handful of entries; more than this says the
// answers are not what they seem.
constexpr int kMostEntries = 10;

// "0,\"No error\"", also "+0,...": the end of the queue. An answer without
// a number ends it too.
bool is_queue_end(const char* answer) {
    const char* begin = answer;
    if (*begin == '+') ++begin;
    const char* end = begin;
    while (*end != '\0' && *end != ',') ++end;
    int number = 0;
    auto [last, error] = std::from_chars(begin, end, number);
    return error != std::errc{} || last != end || number == 0;
}

}  // namespace

std::vector<std::string> read_meter_errors(Session& session) {
    std::vector<std::string> entries;
    if (!session.is_open()) return entries;
    for (int query = 0; query < kMostEntries; ++query) {
        char answer[tovrin_MAX_CMD] = {};
        if (tovrin_receive_scpi(session.id(), "SYST:ERR?", answer) != 0) break;
        if (is_queue_end(answer)) break;
        entries.emplace_back(answer);
    }
    return entries;
}

}  // namespace tovrin::cli
