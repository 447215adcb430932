#include "serial/serial_line.h"

#include <stdexcept>

namespace tovrin::sim {

SerialLine::SerialLine(const std::vector<MeterAddress>& addresses, bool block_check)
    : reader_(block_check) {
    meters_.reserve(addresses.size());
    for (const MeterAddress& address : addresses) {
        if (!valid_address(address)) throw std::invalid_argument("address outside 0..15");
        if (find(address) != nullptr) throw std::invalid_argument("address pair given twice");
        meters_.push_back(LineMeter{
            .address = address, .meter = std::make_unique<Meter>(), .faults = {}, .counts = {}});
    }
}

void SerialLine::power_on() {
    for (LineMeter& each : meters_) {
        each.meter->power_on(0.0);
        each.faults.clear();
        each.counts = LineCounts{};
    }
    faults_.clear();
    reader_.clear();
    sending_.reset();
    held_poll_ = nullptr;
    hang_up_ = false;
    trickle_ = false;
}

LineMeter* SerialLine::find(const MeterAddress& address) {
    for (LineMeter& each : meters_) {
        if (each.address == address) return &each;
    }
    return nullptr;
}

double SerialLine::next_event_time() const {
    double next = kNever;
    for (const LineMeter& each : meters_) {
        double time = each.meter->next_event_time();
        if (time < next) next = time;
    }
    return next;
}

void SerialLine::advance_meters(double now) {
    for (LineMeter& each : meters_) each.meter->advance_to(now);
}

std::string SerialLine::receive(std::string_view bytes, double now) {
    advance_meters(now);
    std::string reply;
    LineEvent event;
    for (char byte : bytes) {
        if (!reader_.feed(byte, event)) continue;
        if (event.kind == LineEvent::kByte) {
            on_byte(event.byte, reply);
            if (hang_up_) break;
            continue;
        }
        LineMeter* addressed = find(event.address);
        if (addressed == nullptr) continue;  // another meter's frame, or nobody's
        // The controller has moved on: whatever was on its way is over.
        sending_.reset();
        held_poll_ = nullptr;
        if (event.kind == LineEvent::kTextFrame) {
            on_text_frame(*addressed, event, reply);
        } else {
            on_poll(*addressed, reply);
        }
        // Nothing more reaches a line that has hung up.
        if (hang_up_) break;
    }
    return reply;
}

std::string SerialLine::tick(double now) {
    advance_meters(now);
    std::string reply;
    if (held_poll_ == nullptr) return reply;
    LineMeter& waiting = *held_poll_;
    if (waiting.meter->message_available()) {
        held_poll_ = nullptr;
        start_answer(waiting, reply);
    } else if (!waiting.meter->response_expected()) {
        // The held query failed: no answer will come.
        held_poll_ = nullptr;
        reply += kEot;
    }
    return reply;
}

bool SerialLine::take_fault(LineMeter& meter, SerialFault fault) {
    // The line's faults go first; a frame they hit leaves the meter's alone.
    if (faults_.take(fault)) return true;
    return meter.faults.take(fault);
}

// The faults that hit a reply whatever it is; true when the line hangs up
// instead of sending it.
bool SerialLine::hangs_up_instead(LineMeter& meter) {
    if (take_fault(meter, SerialFault::kHangUp)) {
        hang_up();
        return true;
    }
    if (take_fault(meter, SerialFault::kTrickle)) trickle_ = true;
    return false;
}

// The front serves the meters on a new line: nothing of the old one is
// pending there.
void SerialLine::hang_up() {
    hang_up_ = true;
    trickle_ = false;
    reader_.clear();
    sending_.reset();
    held_poll_ = nullptr;
}

void SerialLine::on_text_frame(LineMeter& addressed, const LineEvent& event, std::string& reply) {
    ++addressed.counts.text_frames;
    if (hangs_up_instead(addressed)) return;
    // A frame spoilt on the line is refused before anything else.
    if (!event.check_passed) {
        reply += kNak;
        return;
    }
    if (take_fault(addressed, SerialFault::kSilent)) return;
    if (take_fault(addressed, SerialFault::kEotReply)) {
        reply += kEot;
        return;
    }
    if (take_fault(addressed, SerialFault::kNakFrame)) {
        reply += kNak;
        return;
    }
    if (take_fault(addressed, SerialFault::kStrayReply)) {
        reply += kStrayByte;
        return;
    }
    // A frame is a whole program message, as END makes one on GPIB.
    addressed.meter->receive(event.text, true);
    reply += kAck;
}

void SerialLine::on_poll(LineMeter& meter, std::string& reply) {
    ++meter.counts.polls;
    if (hangs_up_instead(meter)) {
        meter.meter->discard_output();
        return;
    }
    if (take_fault(meter, SerialFault::kSilent)) return;
    if (take_fault(meter, SerialFault::kEotReply)) {
        meter.meter->discard_output();
        reply += kEot;
        return;
    }
    if (meter.meter->message_available()) {
        start_answer(meter, reply);
    } else if (meter.meter->response_expected()) {
        held_poll_ = &meter;
    } else {
        reply += kEot;
    }
}

void SerialLine::start_answer(LineMeter& meter, std::string& reply) {
    bool endless = meter.meter->pending_records() != nullptr &&
                   take_fault(meter, SerialFault::kEndlessRecords);
    sending_ = Transmission{.meter = &meter,
                            .blocks = answer_block_texts(*meter.meter),
                            .next = 0,
                            .repeats = 0,
                            .endless = endless};
    // The answer is on the line now, no longer in the meter's output queue.
    meter.meter->discard_output();
    send_block(reply);
}

void SerialLine::send_block(std::string& reply) {
    LineMeter& meter = *sending_->meter;
    if (take_fault(meter, SerialFault::kEotForBlock)) {
        sending_.reset();
        reply += kEot;
        return;
    }
    ++meter.counts.blocks;
    if (take_fault(meter, SerialFault::kNoiseBeforeBlock)) reply += kStrayByte;
    bool corrupt = block_check() && take_fault(meter, SerialFault::kCorruptCheck);
    reply += encode_block(sending_->blocks[sending_->next], block_check(), corrupt);
}

void SerialLine::on_byte(char byte, std::string& reply) {
    if (!sending_) return;  // nothing awaits a confirmation: noise
    if ((byte == kAck || byte == kNak) && hangs_up_instead(*sending_->meter)) return;
    if (byte == kAck) {
        ++sending_->next;
        sending_->repeats = 0;
        if (sending_->endless && sending_->next == sending_->blocks.size()) sending_->next = 0;
        if (sending_->next < sending_->blocks.size()) {
            send_block(reply);
            return;
        }
    } else if (byte == kNak) {
        if (sending_->repeats < kMaxBlockRepeats) {
            ++sending_->repeats;
            send_block(reply);
            return;
        }
    } else {
        return;
    }
    sending_.reset();
    reply += kEot;
}

}  // namespace tovrin::sim
