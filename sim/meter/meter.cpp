/*
 * Connects the input, execution, output and status of one meter. receive gathers bytes into
 * messages and passes them to the execution, whose command handlers call back into the meter to
 * deliver records, queue errors or arm *OPC. advance_to fires module events in time order and,
 * like each executed unit, goes through operations_may_have_completed, which lets held messages
 * continue. Changes to output or errors end in refresh_service_request, because the status model
 * notices a new reason for service only when asked to look.
 */
#include "meter/meter.h"

#include "meter/message_execution.h"
#include "meter/status_commands.h"
#include "modules/meter_modules.h"
#include "scpi/scpi_errors.h"

namespace tovrin::sim {

Meter::Meter() {
    modules_.push_back(std::make_unique<StatusCommands>());
    for (auto& module : make_meter_modules()) modules_.push_back(std::move(module));
    for (auto& module : modules_) module->register_commands(tree_);
    // Must exist before power_on, which clears it.
    execution_ = std::make_unique<MessageExecution>(*this);
    power_on(0.0);
}

// Defined here because the header only declares MessageExecution, and unique_ptr needs the
// complete type to delete it.
Meter::~Meter() = default;

void Meter::power_on(double now) {
    now_ = now;
    execution_->clear();
    status_.power_on();
    errors_.clear();
    message_log_.clear();
    test_object_ = TestObject{};
    input_.clear();
    discarding_input_ = false;
    output_.clear();
    output_read_ = 0;
    output_records_.clear();
    remote_ = false;
    operation_complete_armed_ = false;
    measurements_before_fault_ = 0;
    failing_measurements_ = 0;
    for (auto& module : modules_) module->reset(*this);
    // Repeated because the module resets can reach the status registers; a fresh meter must not
    // start with events they latched.
    status_.power_on();
}

double Meter::next_event_time() const {
    double next = kNever;
    for (const auto& module : modules_) {
        double time = module->next_event_time();
        if (time < next) next = time;
    }
    return next;
}

void Meter::advance_to(double now) {
    // The search starts afresh after each event, since a handler or a released message may have
    // changed the times. With events at 1.0 and 2.5, advance_to(2.0) handles the first at now_ =
    // 1.0, stops before the second and leaves now_ at 2.0.
    while (true) {
        MeterModule* due = nullptr;
        double next = kNever;
        for (auto& module : modules_) {
            double time = module->next_event_time();
            // Strictly less, so of modules due at the same time the first in module order goes
            // first.
            if (time < next) {
                next = time;
                due = module.get();
            }
        }
        if (due == nullptr || next > now) break;
        // An event time already past is handled at the present time; the clock does not run
        // backwards.
        if (next > now_) now_ = next;
        due->on_clock(*this);
        operations_may_have_completed();
    }
    if (now > now_) now_ = now;
}

void Meter::receive(std::string_view bytes, bool end) {
    remote_ = true;
    for (char byte : bytes) {
        if (byte == '\n') {
            if (!discarding_input_) {
                // The line feed goes in so that the log shows it; take_program_message cuts it off
                // before execution.
                input_ += byte;
                take_program_message(input_, true);
            }
            input_.clear();
            discarding_input_ = false;
            continue;
        }
        if (discarding_input_) continue;
        // The buffer holds 4096 bytes. Byte 4097 is still accepted if it is a line feed; otherwise
        // the error is queued once and input is skipped up to the next line feed or END.
        if (input_.size() >= kInputBufferSize) {
            push_error(kInputBufferOverrun);
            input_.clear();
            discarding_input_ = true;
            continue;
        }
        input_ += byte;
    }
    if (end) {
        // After a closing line feed input_ is empty, so END on that same byte does not produce a
        // second message.
        if (!input_.empty() && !discarding_input_) take_program_message(input_, false);
        input_.clear();
        discarding_input_ = false;
    }
    refresh_service_request();
}

void Meter::take_program_message(std::string_view message, bool with_terminator) {
    message_log_.record(message);
    if (with_terminator) message.remove_suffix(1);
    execution_->submit(std::string(message));
}

std::string_view Meter::pending_output() const {
    return std::string_view(output_).substr(output_read_);
}

void Meter::consume_output(std::size_t count) {
    // Limits count to what is left: with 10 bytes, 7 of them read, a count of 5 adds 3. Comparing
    // with the remainder avoids overflow for a huge count.
    output_read_ += count < output_.size() - output_read_ ? count : output_.size() - output_read_;
    if (output_read_ >= output_.size()) discard_output();
    refresh_service_request();
}

void Meter::discard_output() {
    output_.clear();
    output_read_ = 0;
    output_records_.clear();
    refresh_service_request();
}

bool Meter::response_expected() const {
    return execution_->answer_expected();
}

void Meter::report_unterminated_query() {
    push_error(kQueryUnterminated);
}

void Meter::device_clear() {
    input_.clear();
    discarding_input_ = false;
    execution_->clear();
    operation_complete_armed_ = false;
    discard_output();
}

int Meter::serial_poll() {
    return status_.serial_poll(message_available());
}

void Meter::push_error(int code, std::string_view text) {
    status_.set_event(event_bit_of_error(code));
    errors_.push(code, std::string(text.empty() ? error_text(code) : text));
    refresh_service_request();
}

void Meter::process_reading(Reading& reading) {
    for (auto& module : modules_) module->process_reading(*this, reading);
}

bool Meter::take_measurement_fault() {
    // With a skip of 2 and a count of 1, the first two calls return false, the third true and
    // later ones false.
    if (failing_measurements_ <= 0) return false;
    if (measurements_before_fault_ > 0) {
        --measurements_before_fault_;
        return false;
    }
    --failing_measurements_;
    return true;
}

bool Meter::operation_pending() const {
    for (const auto& module : modules_) {
        if (module->operation_pending()) return true;
    }
    return false;
}

void Meter::reset_settings() {
    // Disarmed before the modules stop their operations, so an earlier *OPC does not report
    // completion because of the reset.
    operation_complete_armed_ = false;
    for (auto& module : modules_) module->reset(*this);
    refresh_service_request();
}

void Meter::clear_status() {
    status_.clear_events();
    errors_.clear();
    operation_complete_armed_ = false;
    refresh_service_request();
}

void Meter::arm_operation_complete() {
    operation_complete_armed_ = true;
    operations_may_have_completed();
}

void Meter::refresh_service_request() {
    status_.update_service_request(message_available());
}

void Meter::interrupt_unread_answer() {
    if (!message_available()) return;
    discard_output();
    push_error(kQueryInterrupted);
}

void Meter::deliver_answer(std::string text) {
    output_ = std::move(text);
    output_read_ = 0;
    output_records_.clear();
    ++responses_produced_;
    refresh_service_request();
}

void Meter::deliver_records(std::vector<std::string> records) {
    std::string answer;
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (i > 0) answer += ',';
        answer += records[i];
    }
    answer += "\r\n";
    deliver_answer(std::move(answer));
    // Set only now because deliver_answer clears output_records_.
    output_records_ = std::move(records);
}

const std::vector<std::string>* Meter::pending_records() const {
    // Once a single byte of the joined form is consumed, the records are withdrawn, so a front
    // cannot start over in the other form.
    bool unread_list = !output_records_.empty() && output_read_ == 0 && !output_.empty();
    return unread_list ? &output_records_ : nullptr;
}

void Meter::operations_may_have_completed() {
    if (operation_pending()) return;
    // The bit is set before held messages resume, so an *ESR? among them already sees it.
    // Disarming makes one *OPC set it once.
    if (operation_complete_armed_) {
        operation_complete_armed_ = false;
        status_.set_event(kEsrOperationComplete);
    }
    execution_->resume();
    refresh_service_request();
}

}  // namespace tovrin::sim
