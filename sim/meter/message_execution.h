// Executing program messages: the units of a message in order, under the
// SCPI path rules, the answers of its queries joined into one answer
// message. A unit that waits for operations (*WAI, *OPC?) holds its message,
// and every message after it, until no operation is pending.
//
// Path rules (IEEE 488.2, SCPI): each message starts at the root; after a
// unit the current path is the parent of the node its header named, so in
// "SENS:RES:RANG 1;RANG?" the query is SENS:RES:RANG?. A leading ':' goes
// back to the root; common commands ("*CLS") leave the path alone.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "scpi/command_tree.h"
#include "scpi/program_message.h"

namespace tovrin::sim {

class Meter;

class MessageExecution {
public:
    // Messages held behind a *WAI beyond this many are dropped (-363).
    static constexpr std::size_t kHeldMessageLimit = 64;

    explicit MessageExecution(Meter& meter) : meter_(meter) {}

    // A complete program message, terminator removed.
    void submit(std::string message);
    // Goes on with a held message once operations allow.
    void resume();
    // Whether a held message contains a query still to answer.
    bool answer_expected() const;
    // Drops the held message and the messages queued behind it.
    void clear();

private:
    struct Running {
        std::vector<ProgramUnit> units;
        std::size_t next = 0;
        const CommandNode* path = nullptr;
        std::vector<std::string> answers;
    };

    void run();
    // Executes one unit; false when it must wait for operations.
    bool execute(const ProgramUnit& unit);
    void finish();

    Meter& meter_;
    std::deque<std::string> queued_;
    Running running_;
    bool active_ = false;
    bool in_run_ = false;
};

}  // namespace tovrin::sim
