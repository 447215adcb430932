// One simulated meter: its command tree and modules, the status registers
// and error queue, the input buffer and output queue of IEEE 488.2 message
// exchange, the simulated test object and the log of received messages.
//
// The meter is passive and knows no real time: a front (GPIB or serial)
// hands it bytes, takes its answers and moves its clock on with
// advance_to() before each look. Not thread-safe; the front serialises.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "meter/error_queue.h"
#include "meter/message_log.h"
#include "meter/meter_module.h"
#include "meter/reading.h"
#include "meter/status_model.h"
#include "meter/test_object.h"
#include "scpi/command_tree.h"

namespace tovrin::sim {

class MessageExecution;

class Meter {
public:
    // A program message longer than this without terminator is dropped (-363).
    static constexpr std::size_t kInputBufferSize = 4096;

    Meter();
    ~Meter();
    Meter(const Meter&) = delete;
    Meter& operator=(const Meter&) = delete;

    // ---- For the fronts ----

    // Power-on state at simulated time now: settings of *RST, every register,
    // enable and queue cleared, test object and message log back to new.
    void power_on(double now);
    // Runs the clock on to now, handling every module event on the way at
    // its own time. Times before now() are ignored.
    void advance_to(double now);
    // The earliest time a module wants the clock, or kNever.
    double next_event_time() const;

    // Bytes from the controller. A line feed ends a program message; end
    // (the GPIB END on the last byte) ends one too. Messages are logged as
    // received and executed at once (or held behind *WAI).
    void receive(std::string_view bytes, bool end);

    // The unread part of the answer in the output queue.
    std::string_view pending_output() const;
    void consume_output(std::size_t count);
    // Drops the answer without an error: a front that lost it on the line.
    void discard_output();
    // How many answers the meter has put into its output queue so far.
    unsigned long responses_produced() const { return responses_produced_; }
    // Whether a query held behind *WAI or *OPC? will still answer.
    bool response_expected() const;
    // The controller asked to read with nothing to send: -420.
    void report_unterminated_query();

    // Device clear: input buffer, held messages and output queue emptied;
    // settings and status registers stay.
    void device_clear();
    // The serial poll byte; reading it clears the service request.
    int serial_poll();
    bool requesting_service() const { return status_.requesting_service(); }

    void set_remote(bool remote) { remote_ = remote; }
    bool remote() const { return remote_; }

    const MessageLog& message_log() const { return message_log_; }
    TestObject& test_object() { return test_object_; }
    // After skip good ones, the next count measurements end in a
    // device-dependent error (22) instead of a reading.
    void fail_next_measurements(int skip, int count) {
        measurements_before_fault_ = count > 0 ? skip : 0;
        failing_measurements_ = count;
    }

    // ---- For the modules ----

    double now() const { return now_; }
    StatusModel& status() { return status_; }
    ErrorQueue& errors() { return errors_; }
    // Queues an error (text from the table when empty) and sets its
    // standard event status bit.
    void push_error(int code, std::string_view text = {});
    // Passes reading through every module's process_reading in module order.
    void process_reading(Reading& reading);
    // Consumes one injected measurement fault; true when one was pending.
    bool take_measurement_fault();
    bool operation_pending() const;
    // *RST: every module back to its defaults.
    void reset_settings();
    // *CLS: event registers and error queue cleared; a pending *OPC dropped.
    void clear_status();
    // *OPC: sets the operation complete bit once no operation is pending.
    void arm_operation_complete();
    bool message_available() const { return !pending_output().empty(); }
    // Re-evaluates the service request after a change of state.
    void refresh_service_request();

    // The module of type Module, or nullptr.
    template <typename Module>
    Module* find_module() {
        for (auto& module : modules_) {
            if (auto* found = dynamic_cast<Module*>(module.get())) return found;
        }
        return nullptr;
    }

    // ---- For the message execution ----

    const CommandTree& command_tree() const { return tree_; }
    // A new message begins: an unread answer is dropped with -410.
    void interrupt_unread_answer();
    void deliver_answer(std::string text);
    // A query whose answer is a list of records (the cooling curve): the
    // GPIB form, the records joined by ',' and closed by CR LF, goes into
    // the output queue as the answer, and the record boundaries are kept
    // for the serial front, which sends one block per record. The handler
    // calls this instead of CommandCall::answer; a later query of the same
    // message replaces it like any answer.
    void deliver_records(std::vector<std::string> records);
    // The records of the unread answer while it is a record list that no
    // front has begun to read; nullptr otherwise.
    const std::vector<std::string>* pending_records() const;
    // After each executed unit and event: *OPC and held messages move on.
    void operations_may_have_completed();

private:
    void take_program_message(std::string_view message, bool with_terminator);

    CommandTree tree_;
    std::vector<std::unique_ptr<MeterModule>> modules_;
    std::unique_ptr<MessageExecution> execution_;
    StatusModel status_;
    ErrorQueue errors_;
    MessageLog message_log_;
    TestObject test_object_;
    std::string input_;
    bool discarding_input_ = false;
    std::string output_;
    std::size_t output_read_ = 0;
    std::vector<std::string> output_records_;  // the answer's records, when it is a list
    unsigned long responses_produced_ = 0;
    double now_ = 0.0;
    bool remote_ = false;
    bool operation_complete_armed_ = false;
    int measurements_before_fault_ = 0;
    int failing_measurements_ = 0;
};

}  // namespace tovrin::sim
