#include "serial/served_line.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "meter/meter.h"

namespace tovrin::sim {

namespace {

constexpr double kShortestInterval = 1e-3;
constexpr double kLongestInterval = 3600.0;
constexpr double kAbsoluteZeroCelsius = -273.15;
constexpr double kShortestTrickleInterval = 1e-3;
constexpr double kLongestTrickleInterval = 10.0;
constexpr double kLongestPace = 60.0;

bool valid_law(const CoolingLaw& law) {
    return std::isfinite(law.hot_resistance_ohm) && law.hot_resistance_ohm >= 0.0 &&
           std::isfinite(law.time_constant_s) && law.time_constant_s > 0.0 &&
           law.sample_interval_s >= kShortestInterval && law.sample_interval_s <= kLongestInterval;
}

void restore_cooling_law(Meter& meter) {
    if (auto* cooling = meter.find_module<CoolingModule>()) cooling->set_law(CoolingLaw{});
}

}  // namespace

std::unique_ptr<SerialLine> ServedLine::make_line(const std::vector<MeterAddress>& meters,
                                                  bool block_check, double time_scale,
                                                  std::string& error) {
    if (!std::isfinite(time_scale) || time_scale <= 0.0) {
        error = "the time scale must be above 0";
        return nullptr;
    }
    try {
        return std::make_unique<SerialLine>(meters, block_check);
    } catch (const std::invalid_argument& bad) {
        error = bad.what();
        return nullptr;
    }
}

void ServedLine::take_line(std::unique_ptr<SerialLine> line, double time_scale) {
    std::lock_guard<std::mutex> lock(mutex_);
    line_ = std::move(line);
    time_scale_ = time_scale;
    pace_seconds_ = 0.0;
    paced_.clear();
    clock_.reset();
    clock_.set_scale(time_scale);
}

std::chrono::milliseconds ServedLine::serve_due(std::chrono::milliseconds slice) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!line_) return slice;
    send_due_pieces();
    deliver(line_->tick(clock_.now()));
    auto now = SimClock::RealClock::now();
    auto wake =
        std::min({now + slice, clock_.real_time_at(line_->next_event_time()), serve_trickle(now)});
    if (!paced_.empty()) wake = std::min(wake, paced_.front().due);
    auto wait = std::chrono::duration_cast<std::chrono::microseconds>(wake - now);
    // Rounded up, so that the event is due when we look.
    return std::chrono::milliseconds((std::max<long long>(wait.count(), 0) + 999) / 1000);
}

void ServedLine::serve_bytes(std::string_view bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!line_) return;
    // The meter stops a trickling reply once the controller speaks.
    if (!bytes.empty()) trickle_.reset();
    deliver(line_->receive(bytes, clock_.now()));
}

void ServedLine::deliver(std::string reply) {
    bool hang_up_now = line_->take_hang_up();
    if (!reply.empty() && line_->take_trickle()) {
        trickle_ = Trickle{.bytes = std::move(reply),
                           .next = 0,
                           .due = SimClock::RealClock::now() + trickle_interval_};
        reply.clear();
    }
    // What the line replied before it hung up has gone out.
    emit(reply);
    if (hang_up_now) {
        // Nothing on its way on the old line reaches the new one.
        trickle_.reset();
        paced_.clear();
        hang_up();
    }
}

SimClock::RealClock::time_point ServedLine::serve_trickle(SimClock::RealClock::time_point now) {
    if (!trickle_) return SimClock::RealClock::time_point::max();
    if (trickle_->due <= now) {
        send(std::string(1, trickle_->bytes[trickle_->next]));
        if (++trickle_->next == trickle_->bytes.size()) {
            trickle_.reset();
            return SimClock::RealClock::time_point::max();
        }
        trickle_->due = now + trickle_interval_;
    }
    return trickle_->due;
}

void ServedLine::emit(const std::string& bytes) {
    if (bytes.empty()) return;
    if (pace_seconds_ <= 0.0) {
        send(bytes);
        return;
    }
    auto pace = std::chrono::duration_cast<SimClock::RealClock::duration>(
        std::chrono::duration<double>(pace_seconds_));
    auto due = SimClock::RealClock::now();
    if (!paced_.empty()) due = std::max(due, paced_.back().due);
    std::size_t start = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != kStx && bytes[i] != kEtx && i + 1 < bytes.size()) continue;
        due += pace;
        paced_.push_back(PacedPiece{.due = due, .bytes = bytes.substr(start, i + 1 - start)});
        start = i + 1;
    }
}

void ServedLine::send_due_pieces() {
    auto now = SimClock::RealClock::now();
    while (!paced_.empty() && paced_.front().due <= now) {
        send(paced_.front().bytes);
        paced_.pop_front();
    }
}

bool ServedLine::set_reply_pace(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0.0 || seconds > kLongestPace) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    if (!line_) return false;
    pace_seconds_ = seconds;
    return true;
}

bool ServedLine::quiet() {
    std::lock_guard<std::mutex> lock(mutex_);
    return !trickle_ && paced_.empty();
}

void ServedLine::reset() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!line_) return;
    line_->power_on();
    trickle_.reset();
    pace_seconds_ = 0.0;
    paced_.clear();
    for (LineMeter& each : line_->meters()) restore_cooling_law(*each.meter);
    clock_.reset();
    clock_.set_scale(time_scale_);
}

bool ServedLine::with_meters(MeterChoice meter, const std::function<void(Meter&)>& action) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!line_) return false;
    double now = clock_.now();
    if (meter) {
        LineMeter* chosen = line_->find(*meter);
        if (chosen == nullptr) return false;
        chosen->meter->advance_to(now);
        action(*chosen->meter);
        return true;
    }
    for (LineMeter& each : line_->meters()) {
        each.meter->advance_to(now);
        action(*each.meter);
    }
    return true;
}

bool ServedLine::set_resistance(MeterChoice meter, double ohm) {
    if (!std::isfinite(ohm) || ohm < 0.0) return false;
    return with_meters(meter, [ohm](Meter& m) { m.test_object().resistance_ohm = ohm; });
}

bool ServedLine::set_temperature(MeterChoice meter, double celsius) {
    if (!std::isfinite(celsius) || celsius < kAbsoluteZeroCelsius) return false;
    return with_meters(meter,
                       [celsius](Meter& m) { m.test_object().temperature_celsius = celsius; });
}

bool ServedLine::set_noise(MeterChoice meter, double relative, std::uint32_t seed) {
    if (!std::isfinite(relative) || relative < 0.0) return false;
    return with_meters(meter,
                       [relative, seed](Meter& m) { m.test_object().set_noise(relative, seed); });
}

bool ServedLine::set_cooling_law(MeterChoice meter, const CoolingLaw& law) {
    if (!valid_law(law)) return false;
    return with_meters(meter, [law](Meter& m) {
        if (auto* cooling = m.find_module<CoolingModule>()) cooling->set_law(law);
    });
}

bool ServedLine::set_time_scale(double simulated_seconds_per_second) {
    if (!std::isfinite(simulated_seconds_per_second) || simulated_seconds_per_second <= 0.0) {
        return false;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    if (!line_) return false;
    // What ran so far ran at the old pace.
    deliver(line_->tick(clock_.now()));
    clock_.set_scale(simulated_seconds_per_second);
    return true;
}

bool ServedLine::set_trickle_interval(double seconds) {
    if (!(seconds >= kShortestTrickleInterval && seconds <= kLongestTrickleInterval)) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    trickle_interval_ = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::duration<double>(seconds));
    return true;
}

bool ServedLine::advance_clock(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0.0) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    if (!line_) return false;
    clock_.advance(seconds);
    return true;
}

double ServedLine::time() {
    std::lock_guard<std::mutex> lock(mutex_);
    return clock_.now();
}

void ServedLine::set_block_check(bool on) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (line_) line_->set_block_check(on);
}

bool ServedLine::inject_fault(MeterChoice meter, SerialFault fault, int count, int skip) {
    if (count < 0 || skip < 0) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    if (!line_) return false;
    if (!meter) {
        line_->faults().inject(fault, skip, count);
        return true;
    }
    LineMeter* chosen = line_->find(*meter);
    if (chosen == nullptr) return false;
    chosen->faults.inject(fault, skip, count);
    return true;
}

std::vector<std::string> ServedLine::received(const MeterAddress& meter) {
    std::vector<std::string> messages;
    with_meters(meter, [&messages](Meter& m) {
        const MessageLog& log = m.message_log();
        for (std::size_t index = 0; index < log.count(); ++index) {
            if (const std::string* message = log.message(index)) messages.push_back(*message);
        }
    });
    return messages;
}

LineCounts ServedLine::counts(const MeterAddress& meter) {
    std::lock_guard<std::mutex> lock(mutex_);
    LineMeter* chosen = line_ ? line_->find(meter) : nullptr;
    return chosen != nullptr ? chosen->counts : LineCounts{};
}

int ServedLine::cooling_record_count(const MeterAddress& meter) {
    int count = -1;
    with_meters(meter, [&count](Meter& m) {
        if (auto* cooling = m.find_module<CoolingModule>()) {
            count = static_cast<int>(cooling->record_count());
        }
    });
    return count;
}

}  // namespace tovrin::sim
