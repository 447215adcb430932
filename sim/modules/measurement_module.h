// The measurement: configuration (range, resolution, line frequency,
// aperture, averaging, pause, current, load, input low) and the cycle
// (:INIT, :INIT:CONT, :ABORT, :FETCH?). A running measurement shows
// operation condition bit 16; its end latches bit 512 in the operation
// event register and leaves the reading for :FETCH?. A reading beyond the
// range queues the meter's error 21 "Overrange" (a device-dependent error,
// standard event bit 8) and produces nothing.
#pragma once

#include "meter/meter_module.h"
#include "meter/reading.h"
#include "modules/measurement_settings.h"

namespace tovrin::sim {

class MeasurementModule final : public MeterModule {
public:
    void register_commands(CommandTree& tree) override;
    void reset(Meter& meter) override;
    double next_event_time() const override { return running_ ? end_time_ : kNever; }
    void on_clock(Meter& meter) override;
    // A single measurement is an overlapped operation; repeated measurement
    // never completes, so *OPC does not wait for it.
    bool operation_pending() const override { return running_ && !settings_.continuous; }

    const MeasurementSettings& settings() const { return settings_; }
    bool running() const { return running_; }
    // One conversion of the test object with the present settings, without
    // the reading hooks: false, with error 21 queued, when it lies beyond
    // the range. Auto range moves to the range it picks. For modules that
    // sample on their own (the cooling curve).
    bool convert(Meter& meter, Reading& reading);

private:
    void register_configuration(CommandTree& tree);
    void register_cycle(CommandTree& tree);
    // fresh: a new start (not a repetition), which makes the last reading stale.
    void start(Meter& meter, bool fresh);
    void stop(Meter& meter);
    void finish(Meter& meter);

    MeasurementSettings settings_;
    bool running_ = false;
    double end_time_ = kNever;
    Reading last_reading_;
    bool has_reading_ = false;
};

}  // namespace tovrin::sim
