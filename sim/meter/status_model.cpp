/*
 * Condenses events and conditions into a status byte and a service request. Event bits stay
 * latched until read or cleared, pass their enable masks into summary bits, and those pass
 * service_request_enable_. A request arises only when that result goes from clear to set between
 * two calls of update_service_request.
 */
#include "meter/status_model.h"

namespace tovrin::sim {

// For example, -363 and 22 both give the device-dependent bit, while 0 and codes from -500 down
// give none.
int event_bit_of_error(int code) {
    if (code <= -100 && code > -200) return kEsrCommandError;
    if (code <= -200 && code > -300) return kEsrExecutionError;
    if (code <= -300 && code > -400) return kEsrDeviceDependentError;
    if (code <= -400 && code > -500) return kEsrQueryError;
    if (code > 0) return kEsrDeviceDependentError;
    return 0;
}

void StatusModel::power_on() {
    *this = StatusModel{};
}

void StatusModel::clear_events() {
    event_status_ = 0;
    operation_event_ = 0;
}

int StatusModel::read_event_status() {
    int value = event_status_;
    event_status_ = 0;
    return value;
}

void StatusModel::set_operation_condition(int bits, bool on) {
    int before = operation_condition_;
    operation_condition_ = on ? (before | bits) : (before & ~bits);
    // Latches rising bits only: going from 4 to 6 adds 2, and switching a bit off adds nothing.
    operation_event_ |= operation_condition_ & ~before;
}

int StatusModel::read_operation_event() {
    int value = operation_event();
    operation_event_ = 0;
    return value;
}

int StatusModel::status_byte(bool message_available) const {
    int byte = 0;
    if (message_available) byte |= kStbMessageAvailable;
    if ((event_status_ & event_enable_) != 0) byte |= kStbEventSummary;
    if ((operation_event() & operation_enable_) != 0) byte |= kStbOperationSummary;
    return byte;
}

bool StatusModel::summary(bool message_available) const {
    return (status_byte(message_available) & service_request_enable_) != 0;
}

int StatusModel::status_byte_with_summary(bool message_available) const {
    return status_byte(message_available) | (summary(message_available) ? kStbRequestService : 0);
}

void StatusModel::update_service_request(bool message_available) {
    bool now = summary(message_available);
    // The request stays even if its cause goes away before the poll.
    if (now && !summary_was_set_) requesting_service_ = true;
    summary_was_set_ = now;
}

int StatusModel::serial_poll(bool message_available) {
    update_service_request(message_available);
    int byte = status_byte(message_available) | (requesting_service_ ? kStbRequestService : 0);
    // summary_was_set_ is kept, so a cause that persists does not request again until it has
    // cleared and returned.
    requesting_service_ = false;
    return byte;
}

}  // namespace tovrin::sim
