/*
 * Runs program messages one after another from a queue. submit and resume both lead to run, which
 * takes the front message, splits it into units, executes them in order and lets finish hand the
 * joined answers to the meter. When execute returns false, the loop stops with the message still
 * active and running_.next unmoved, so the next resume tries the same unit again.
 */
#include "meter/message_execution.h"

#include "meter/command_call.h"
#include "meter/meter.h"
#include "scpi/scpi_errors.h"

namespace tovrin::sim {

void MessageExecution::submit(std::string message) {
    // The running message has already left queued_, so 64 messages can wait behind it and the next
    // one is refused.
    if (queued_.size() >= kHeldMessageLimit) {
        meter_.push_error(kInputBufferOverrun);
        return;
    }
    queued_.push_back(std::move(message));
    run();
}

void MessageExecution::resume() {
    run();
}

bool MessageExecution::answer_expected() const {
    if (!active_) return false;
    // next still points at the unit that waits, so a held *OPC? counts as a query to answer.
    for (std::size_t i = running_.next; i < running_.units.size(); ++i) {
        if (running_.units[i].header.query) return true;
    }
    return false;
}

void MessageExecution::clear() {
    queued_.clear();
    running_ = Running{};
    active_ = false;
}

void MessageExecution::run() {
    // A handler may move the clock's consequences on (operations complete),
    // which comes back here; the outer loop carries on.
    if (in_run_) return;
    in_run_ = true;
    while (true) {
        if (!active_) {
            if (queued_.empty()) break;
            std::string message = std::move(queued_.front());
            queued_.pop_front();
            running_ = Running{};
            running_.units = split_program_message(message);
            running_.path = &meter_.command_tree().root();
            active_ = true;
            // A message without units (a bare line feed) is no new message
            // for the controller's purposes and interrupts nothing.
            if (!running_.units.empty()) meter_.interrupt_unread_answer();
        }
        if (running_.next < running_.units.size()) {
            if (!execute(running_.units[running_.next])) break;
            ++running_.next;
            meter_.operations_may_have_completed();
            continue;
        }
        finish();
    }
    in_run_ = false;
}

bool MessageExecution::execute(const ProgramUnit& unit) {
    // True means the unit is dealt with, even if it failed: the units after it still run.
    if (unit.error != 0) {
        meter_.push_error(unit.error);
        return true;
    }
    Resolution resolution = meter_.command_tree().resolve(*running_.path, unit.header);
    if (resolution.error != 0) {
        meter_.push_error(resolution.error);
        return true;
    }
    bool waits =
        unit.header.query ? resolution.handlers->query_waits : resolution.handlers->command_waits;
    // Tested before the path moves and the handler runs, so a retried unit starts from the same
    // path and nothing is done twice.
    if (waits && meter_.operation_pending()) return false;
    if (!unit.header.common) running_.path = resolution.node->parent;
    CommandCall call(meter_, unit.parameters, resolution.suffixes);
    const CommandHandler& handler =
        unit.header.query ? resolution.handlers->query : resolution.handlers->set;
    handler(call);
    if (unit.header.query && call.answered() && !call.failed()) {
        running_.answers.push_back(call.answer_text());
    }
    meter_.refresh_service_request();
    return true;
}

void MessageExecution::finish() {
    // Without collected answers the output queue is left alone, which keeps a record list that a
    // handler put there through deliver_records.
    if (!running_.answers.empty()) {
        std::string answer;
        for (std::size_t i = 0; i < running_.answers.size(); ++i) {
            if (i > 0) answer += ';';
            answer += running_.answers[i];
        }
        // The meter closes every answer with CR LF.
        answer += "\r\n";
        meter_.deliver_answer(std::move(answer));
    }
    running_ = Running{};
    active_ = false;
}

}  // namespace tovrin::sim
