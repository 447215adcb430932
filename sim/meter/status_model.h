// The IEEE 488.2 and SCPI status registers of one meter: the standard event
// status register with its enable, the SCPI operation status register
// (condition, event, enable), the status byte and the service request.
//
// The status byte holds only MAV 16 (output queue not empty), ESB 32
// (standard event summary), RQS/MSS 64 and OSB 128 (operation summary), so
// that after the driver's open (operation enable 512, event enable 8,
// service request enable 160) a finished measurement polls as exactly 192
// and a device-dependent error as exactly 96.
#pragma once

namespace tovrin::sim {

// Standard event status register bits.
inline constexpr int kEsrOperationComplete = 1;
inline constexpr int kEsrQueryError = 4;
inline constexpr int kEsrDeviceDependentError = 8;
inline constexpr int kEsrExecutionError = 16;
inline constexpr int kEsrCommandError = 32;
inline constexpr int kEsrPowerOn = 128;

// Status byte bits.
inline constexpr int kStbMessageAvailable = 16;
inline constexpr int kStbEventSummary = 32;
inline constexpr int kStbRequestService = 64;
inline constexpr int kStbOperationSummary = 128;

// Operation status bits.
inline constexpr int kOperRanging = 4;
inline constexpr int kOperMeasuring = 16;
inline constexpr int kOperEndOfConversion = 512;

// Condition bits the event register shows on every read for as long as the
// condition holds them, besides their latched rising edge: a running
// measurement shows in each answer, so that a controller without service
// request polls the register until end of conversion comes.
inline constexpr int kOperHeldEvents = kOperMeasuring;

// The standard event status bit an error sets: command error 32 for
// -100..-199, execution error 16 for -200..-299, device-dependent error 8
// for -300..-399 and for the meter's own (positive) errors, query error 4
// for -400..-499; 0 for anything else.
int event_bit_of_error(int code);

class StatusModel {
public:
    // Every register and enable to 0, no service request.
    void power_on();
    // *CLS: both event registers; a pending service request stays until polled.
    void clear_events();

    void set_event(int bits) { event_status_ |= bits & 0xFF; }
    int event_status() const { return event_status_; }
    // *ESR?: the register, which the read clears.
    int read_event_status();
    int event_enable() const { return event_enable_; }
    void set_event_enable(int bits) { event_enable_ = bits & 0xFF; }

    // Bit 6 of the service request enable has no meaning and reads as 0.
    int service_request_enable() const { return service_request_enable_; }
    void set_service_request_enable(int bits) {
        service_request_enable_ = bits & 0xFF & ~kStbRequestService;
    }

    // Sets or clears condition bits; a bit that goes from 0 to 1 latches
    // into the event register.
    void set_operation_condition(int bits, bool on);
    int operation_condition() const { return operation_condition_; }
    // The latched events and the held condition bits (kOperHeldEvents).
    int operation_event() const {
        return operation_event_ | (operation_condition_ & kOperHeldEvents);
    }
    // :STAT:OPER:EVEN?: operation_event(); the read clears the latched
    // events, a held bit stays while its condition does.
    int read_operation_event();
    int operation_enable() const { return operation_enable_; }
    void set_operation_enable(int bits) { operation_enable_ = bits & 0x7FFF; }

    // MAV, ESB and OSB, without bit 6.
    int status_byte(bool message_available) const;
    // *STB?: the status byte with the master summary MSS in bit 6.
    int status_byte_with_summary(bool message_available) const;
    // Call after every change: a rising edge of (status byte & enable)
    // raises a service request, which stays until a serial poll reads it.
    void update_service_request(bool message_available);
    bool requesting_service() const { return requesting_service_; }
    // The serial poll: the status byte with RQS in bit 6; clears RQS.
    int serial_poll(bool message_available);

private:
    bool summary(bool message_available) const;

    int event_status_ = 0;
    int event_enable_ = 0;
    int service_request_enable_ = 0;
    int operation_condition_ = 0;
    int operation_event_ = 0;
    int operation_enable_ = 0;
    bool summary_was_set_ = false;
    bool requesting_service_ = false;
};

}  // namespace tovrin::sim
