// A scripted message route for tests of the exported functions: records
// every command and query in order, answers queries from a script, and fails
// the exchange a test names. Installed for one interface kind. It has no
// service request: the measurement wait polls the event registers as over
// RS-232, and the cooling read-out finds no records.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "exchange/record_source.h"
#include "exchange/transport.h"
#include "tovrin.h"

namespace tovrin::testing {

class FakeTransport : public exchange::Transport {
public:
    // Every message as it reached the route, line feed included; queries
    // are recorded like commands.
    std::vector<std::string> messages;

    // Slots that count as open; all of 1..10 unless a test changes it.
    std::set<int> open_slots = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

    // Answers for a query text (without its line feed), consumed in order;
    // the last one repeats once the others are used up. A query without a
    // scripted answer gets an empty text.
    std::map<std::string, std::deque<std::string>> answers;
    void answer(const std::string& query, const std::string& reply) {
        answers[query].push_back(reply);
    }

    // Called with each message as it is recorded (line feed included).
    std::function<void(const std::string&)> on_message;

    // Fails the exchange that makes messages hold n entries (1-based) with
    // code, once.
    void fail_exchange(int nth, int code) { failures_[nth] = code; }

    // The fake serves whichever bus the test chose (use_interface), under
    // that bus's own name.
    int interface_kind() const override;
    const char* bus_name() const override {
        return interface_kind() == tovrin_SERIAL ? "RS-232" : "GPIB";
    }
    bool slot_open(int slot) const override { return open_slots.count(slot) != 0; }
    // A closed slot is no longer open; nothing goes on the line.
    void close(int slot) override { open_slots.erase(slot); }
    int send_command(int slot, const char* message, std::size_t length) override;
    int send_query(int slot, const char* message, std::size_t length, char* answer) override;
    exchange::MeasurementEvent wait_event(int, exchange::EventCursor& cursor) override {
        return exchange::polled_event(cursor);
    }
    bool quiet_is_a_timeout() const override { return false; }
    bool clears_event_status_after_abort() const override { return true; }
    exchange::RecordSource& record_source() override { return no_records_; }
    // An open slot's instrument gave no firmware field.
    const char* firmware_revision(int slot) const override {
        return slot_open(slot) ? "" : nullptr;
    }

    // The messages without their final line feed, for readable assertions.
    std::vector<std::string> texts() const;

private:
    class NoRecords final : public exchange::RecordSource {
    public:
        const exchange::ReadoutRules& rules() const override { return rules_; }
        int begin(int) override { return 0; }
        exchange::RecordStep next(int, char*, std::size_t) override {
            return exchange::RecordStep{.kind = exchange::RecordStep::kEnd, .code = 0};
        }

    private:
        exchange::ReadoutRules rules_{
            .failures_in_row = 1, .failure_without_records = 0, .count_on_failure = true};
    };

    int record(const char* message, std::size_t length);
    std::map<int, int> failures_;
    NoRecords no_records_;
};

}  // namespace tovrin::testing
