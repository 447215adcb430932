// The cooling curve. Once the load is off the test object (":CCUR:CHAR
// OFF"), its winding cools from its hot resistance towards its cold one,
//
//     R(t) = Rcold + (Rhot - Rcold) * exp(-t / tau),
//
// t counting from the load's removal and Rcold being the test object's
// resistance. A recording (":CCUR:INIT") samples R(t) into the memory, the
// first sample a delay (":CCUR:DEL") after the start and then one every
// sample interval, until ":CCUR:ABOR", ":CCUR:STATE 0" or a full memory;
// "CCUR:DATA?" answers the memory as records "<t>S <R>OHM", t in whole
// milliseconds (the meter's timer) and R computed at that very t. A new
// recording adds to the memory; ":CCUR:CLE" empties it.
//
// Three reference values go with a recording, each entered or measured:
// the cold resistance (":CCUR:CRES <ohm>", or ":CCUR:CRES:INIT" which
// converts the test object repeatedly until ":CCUR:CRES:ABOR") and the
// temperatures 1 and 2 (":CCUR:BTEM <cel>" / "CCUR:BTEM:INIT", likewise
// ETEM), a measurement taking the test object's temperature after
// kTemperatureMeasurementSeconds.
#pragma once

#include <cstddef>
#include <vector>

#include "meter/meter_module.h"

namespace tovrin::sim {

// The simulated winding's cooling. It belongs to the test object, not to
// the meter's settings: *RST and power-on keep it; the fronts' resets
// (tovrin_sim_reset, PtyServer::reset) restore these defaults.
struct CoolingLaw {
    // Rhot; 0 stands for kDefaultHotFactor times Rcold, a copper winding
    // some 75 K above its cold temperature.
    double hot_resistance_ohm = 0.0;
    double time_constant_s = 30.0;
    double sample_interval_s = 0.2;
};

inline constexpr double kDefaultHotFactor = 1.3;

class CoolingModule final : public MeterModule {
public:
    // Records the memory holds: 400 s at the default sample interval.
    static constexpr std::size_t kMemoryRecords = 2000;
    static constexpr double kTemperatureMeasurementSeconds = 0.1;
    static constexpr double kDefaultTemperatureCelsius = 20.0;

    void register_commands(CommandTree& tree) override;
    void reset(Meter& meter) override;
    double next_event_time() const override;
    void on_clock(Meter& meter) override;
    // A recording is an overlapped operation: *OPC waits for its end.
    bool operation_pending() const override { return recording_; }

    void set_law(const CoolingLaw& law) { law_ = law; }
    const CoolingLaw& law() const { return law_; }
    std::size_t record_count() const { return records_.size(); }
    // R(t) of the winding on the meter, t seconds after the load came off.
    double resistance_at(Meter& meter, double t) const;

private:
    struct Record {
        double time_s;
        double ohm;
    };

    // Power-on and *RST values in the initialisers.
    struct Settings {
        bool enabled = false;
        double delay_s = 0.0;
        double cold_resistance_ohm = 0.0;
        double temperature1_celsius = kDefaultTemperatureCelsius;
        double temperature2_celsius = kDefaultTemperatureCelsius;
        bool load_on = true;
    };

    // A temperature measured after a while: when it is due, and where it goes.
    struct TemperatureMeasurement {
        double due = kNever;
        double Settings::*field;
    };

    void register_reference_values(CommandTree& tree);
    void register_recording(CommandTree& tree);
    void remove_load(Meter& meter);
    void start_recording(Meter& meter);
    void take_sample(Meter& meter);
    void measure_cold_resistance(Meter& meter);
    double conversion_time(Meter& meter) const;

    CoolingLaw law_;
    Settings settings_;
    std::vector<Record> records_;
    double load_removed_at_ = 0.0;
    bool recording_ = false;
    double recording_started_at_ = 0.0;
    double recording_interval_s_ = 0.0;
    long samples_taken_ = 0;
    double next_cold_conversion_ = kNever;
    TemperatureMeasurement temperatures_[2] = {
        {.due = kNever, .field = &Settings::temperature1_celsius},
        {.due = kNever, .field = &Settings::temperature2_celsius},
    };
};

}  // namespace tovrin::sim
