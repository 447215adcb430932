// A scripted NI-488.2 bus for exact-wire tests. It records every call in
// order ("ibwrt *IDN?\n", "ibpad 5", ...), answers reads from a queue of
// scripted replies, and fails the calls a test asks it to fail.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "gpib/gpib_bus.h"

namespace tovrin::testing {

class FakeGpibBus : public gpib::GpibBus {
public:
    struct Reply {
        std::string bytes;
        bool fail = false;  // the read reports ERR after delivering bytes
    };

    // Every call, in order, as text: "ibdev", "ibonl 3 0", "ibpad 5",
    // "ibtmo 13", "ibclr", "ibeos 0x40a", "ibwrt <bytes>", "ibrd 150",
    // "ibloc", "ibwait 0x4800", "ibrsp".
    std::vector<std::string> calls;
    // Just the bytes of every successful or failed ibwrt, in order.
    std::vector<std::string> writes;

    // Replies for ibrd, consumed from the front. One read takes at most the
    // requested count of the front reply; the read that takes a reply's last
    // byte reports END, and the reply is dropped.
    // An empty queue makes ibrd time out (ERR|TIMO, EABO, count 0).
    std::deque<Reply> replies;
    // ibwait results (ibsta) and ibrsp status bytes, consumed from the
    // front; an empty ibwait queue gives TIMO, an empty ibrsp queue 0.
    std::deque<int> wait_results;
    std::deque<int> poll_results;  // a negative entry makes ibrsp fail

    // Called with the bytes of each successful write; may queue replies.
    std::function<void(const std::string&)> on_write;
    // Called at the start of each ibrd (a test's clock moves on there).
    std::function<void()> on_read;

    // Makes the n-th next call of an operation fail (1 = the next one).
    // Operation names as in calls, without arguments ("ibwrt", "ibpad", ...).
    void fail_call(const std::string& operation, int nth = 1, int error = gpib::kEdvr);
    // Makes every call of an operation fail from now on.
    void fail_always(const std::string& operation, int error = gpib::kEdvr);
    // ibdev returns this instead of a fresh descriptor when set (0, -1).
    int ibdev_result_override = 1;
    bool ibdev_fails = false;
    // ibcntl reports this after the next read, whatever was delivered.
    std::optional<long> forced_count;

    // Replies "<answer>\r\n" to every write of query (without its LF).
    void answer(const std::string& query, const std::string& reply);
    // Replies queued by answer() in the order the queries are written.
    std::map<std::string, std::deque<std::string>> scripted_answers;

    // Descriptors opened and not yet taken offline.
    std::vector<int> open_descriptors;

    int ibdev(int board, int pad, int sad, int tmo, int send_eoi, int eos) override;
    int ibonl(int ud, int online) override;
    int ibpad(int ud, int pad) override;
    int ibtmo(int ud, int tmo) override;
    int ibclr(int ud) override;
    int ibeos(int ud, int eos) override;
    int ibwrt(int ud, const void* data, long count) override;
    int ibrd(int ud, void* buffer, long count) override;
    int ibloc(int ud) override;
    int ibwait(int ud, int mask) override;
    int ibrsp(int ud, char* status_byte) override;
    int iberr() override { return last_error_; }
    long ibcntl() override { return last_count_; }

    // Calls whose text starts with prefix.
    std::vector<std::string> calls_starting(const std::string& prefix) const;

private:
    bool should_fail(const std::string& operation);
    int finish(const std::string& operation, int ok_status);

    std::map<std::string, std::vector<int>> pending_failures_;  // call numbers
    std::map<std::string, int> call_counts_;
    std::map<std::string, int> always_failing_;
    std::map<std::string, int> failure_error_;
    int next_descriptor_ = 1;
    int last_error_ = 0;
    long last_count_ = 0;
};

}  // namespace tovrin::testing
