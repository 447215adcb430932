// A meter function as a module of its own: measurement, temperature
// correction, comparators, cooling curve, display and system settings. The
// meter builds one instance of every module listed in meter_modules.cpp and
// calls it at the points below; a module keeps its own settings and state
// and reaches the rest of the meter through Meter's public interface
// (status registers, error queue, clock, test object, other modules).
//
// Adding a module: write a class derived from MeterModule in
// sim/modules/<name>_module.{h,cpp} and add one line to make_meter_modules()
// (modules/meter_modules.cpp).
#pragma once

#include <limits>

#include "meter/reading.h"

namespace tovrin::sim {

class CommandTree;
class Meter;

inline constexpr double kNever = std::numeric_limits<double>::infinity();

class MeterModule {
public:
    virtual ~MeterModule() = default;

    // register_commands: adds the module's commands to the meter's command
    // tree (see command_tree.h for the path syntax). Called once while the
    // meter is built, before any reset; the handlers may capture `this`,
    // which lives as long as the meter. A command or query form that another
    // module already registered is a programming error and throws.
    virtual void register_commands(CommandTree& tree) = 0;

    // reset: back to the settings of power-on, as *RST does: stop what runs,
    // drop readings and records, and clear the operation condition bits the
    // module owns (meter.status()). Called at power-on and for every *RST,
    // in module order. Status enables, event registers and the error queue
    // are not the module's business; *RST leaves them alone.
    virtual void reset(Meter& meter) = 0;

    // process_reading: every reading the measurement produces passes every
    // module's hook in module order before it becomes the reading that
    // :FETCH? answers. A hook may correct reading.resistance_ohm and
    // reading.value (temperature correction), sort and count it
    // (comparators), or turn value and unit into a calculated quantity
    // (display modes). To reject it, queue an error with meter.push_error and
    // clear reading.valid; the hooks after it still see it.
    virtual void process_reading(Meter& meter, Reading& reading) {
        static_cast<void>(meter);
        static_cast<void>(reading);
    }

    // next_event_time: the simulated time (seconds) at which the module
    // wants on_clock, or kNever. The meter asks after every event, so the
    // answer may change whenever the module's state does.
    virtual double next_event_time() const { return kNever; }

    // on_clock: the simulated clock has reached next_event_time();
    // meter.now() is that time exactly, however late the front looked, so
    // runs are deterministic. The module must move next_event_time() past
    // meter.now() (or to kNever). Used for the end of a conversion, the
    // samples of a cooling curve and the like.
    virtual void on_clock(Meter& meter) { static_cast<void>(meter); }

    // operation_pending: whether an overlapped operation of the module (a
    // single measurement, a recording) is still running; *OPC, *OPC? and
    // *WAI wait until no module has one.
    virtual bool operation_pending() const { return false; }
};

}  // namespace tovrin::sim
