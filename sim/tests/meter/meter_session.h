// A meter driven directly, without a front: program messages in, answers
// out, the clock moved by hand.
#pragma once

#include <string>
#include <string_view>

#include "meter/meter.h"
#include "scpi/scpi_errors.h"

namespace tovrin::sim {

class MeterSession {
public:
    // One program message with its line feed.
    void send(std::string_view text) {
        std::string message(text);
        message += '\n';
        meter.receive(message, true);
    }
    // The whole answer waiting in the output queue, consumed.
    std::string answer() {
        std::string text(meter.pending_output());
        meter.consume_output(text.size());
        return text;
    }
    std::string query(std::string_view text) {
        send(text);
        return answer();
    }
    // The oldest queued error number (0 when none).
    int next_error() { return meter.errors().pop().code; }
    void advance(double seconds) { meter.advance_to(meter.now() + seconds); }
    // The enables the driver's open writes.
    void enable_like_the_driver() {
        send("STAT:OPER:ENAB 512");
        send("*ESE 8");
        send("*SRE 160");
    }

    Meter meter;
};

}  // namespace tovrin::sim
