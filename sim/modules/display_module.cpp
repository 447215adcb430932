/*
 * Turns the resistance of a reading into a calculated quantity with its own unit, and answers the
 * commands that choose the calculation and load its data. Names sent by command are looked up in
 * tables and become indices; process_reading uses the stored one to call a formula through a
 * function pointer. Each formula ends in a checked division, and a false result travels back up to
 * make the reading invalid. The formulas expect the corrected resistance, so CorrectionModule has
 * to process the reading first.
 */
#include "modules/display_module.h"

#include <cmath>
#include <cstddef>
#include <iterator>
#include <string>

#include "meter/command_call.h"
#include "meter/meter.h"
#include "scpi/answer_format.h"
#include "scpi/command_tree.h"
#include "scpi/scpi_errors.h"
#include "scpi/scpi_keyword.h"
#include "scpi/scpi_parameter.h"

namespace tovrin::sim {

namespace {

// As :TRACE:DATA names them, in the order of TraceName.
constexpr const char* kTraceNames[kTraceNameCount] = {
    "LENGTH0", "NOMINAL", "LENGTH1", "AREA", "MASS", "LENGTH2", "LENGTH3", "DENSITY",
};

// The enumerator is the index, so TraceName and kTraceNames must keep the same order, or a loaded
// datum reaches the wrong formula.
double datum(const TraceData& data, TraceName name) {
    return data[static_cast<std::size_t>(name)];
}

// numerator / denominator; false for a zero denominator or a result beyond
// a double, which no display can show.
bool quotient(double numerator, double denominator, double& value) {
    // Only an exact zero is stopped here; a tiny denominator goes on and fails below if the result
    // overflows. value may then hold an infinity, so callers use it only after true.
    if (denominator == 0.0) return false;
    value = numerator / denominator;
    return std::isfinite(value);
}

// The cross-section in mm2 of a weighed piece: g / (g/cm3 * m) = cm3/m = mm2.
bool weighed_area(const TraceData& data, double& area_mm2) {
    // Example: 17.8 g at 8.9 g/cm3 over 2 m gives 17.8 / (8.9 * 2) = 1 mm2. A zero density or
    // LENGTH2 fails; a zero mass gives an area of 0 and passes.
    return quotient(datum(data, TraceName::kMass),
                    datum(data, TraceName::kDensity) * datum(data, TraceName::kLength2), area_mm2);
}

constexpr double kTen = 10.0;
constexpr double kThousand = 1000.0;
constexpr double kPercent = 100.0;

// The formulas, R the (corrected) reading in ohms. LENGTH0 is in metres for
// M and KM, in feet for 10FT and KFT.
bool per_length(double ohm, const TraceData& data, double per, double& value) {
    // per is the length the result is quoted for, in the same unit as LENGTH0. With 5 ohm and
    // LENGTH0 = 2.5, a per of 1 gives 2 and a per of 1000 gives 2000.
    return quotient(ohm * per, datum(data, TraceName::kLength0), value);
}
bool per_metre(double ohm, const TraceData& data, double& value) {
    return per_length(ohm, data, 1.0, value);
}
bool per_kilometre(double ohm, const TraceData& data, double& value) {
    return per_length(ohm, data, kThousand, value);
}
bool per_ten_feet(double ohm, const TraceData& data, double& value) {
    return per_length(ohm, data, kTen, value);
}
// Same arithmetic as per_kilometre: nothing converts metres to feet, so LENGTH0 must be loaded in
// feet for this mode.
bool per_thousand_feet(double ohm, const TraceData& data, double& value) {
    return per_length(ohm, data, kThousand, value);
}
bool deviation_percent(double ohm, const TraceData& data, double& value) {
    double nominal = datum(data, TraceName::kNominal);
    // 102 ohm against a nominal 100 gives (102 - 100) * 100 / 100 = 2 percent; a nominal of 0
    // fails.
    return quotient((ohm - nominal) * kPercent, nominal, value);
}
// Resistivity in ohm mm2/m: R * AREA / LENGTH1.
bool resistivity_from_area(double ohm, const TraceData& data, double& value) {
    return quotient(ohm * datum(data, TraceName::kArea), datum(data, TraceName::kLength1), value);
}
// As from the area, with the weighed cross-section over LENGTH3.
bool resistivity_from_mass(double ohm, const TraceData& data, double& value) {
    double area = 0.0;
    // The && keeps the second division from running on an area that was not worked out. With an
    // area of 1 mm2, 0.035 ohm and LENGTH3 = 2 the result is 0.0175.
    return weighed_area(data, area) &&
           quotient(ohm * area, datum(data, TraceName::kLength3), value);
}
// Conductivity in m/(ohm mm2): the inverse of the resistivity.
bool conductivity_from_area(double ohm, const TraceData& data, double& value) {
    // The reading is in the denominator here, so 0 ohm fails, while resistivity_from_area can
    // answer 0 for it.
    return quotient(datum(data, TraceName::kLength1), ohm * datum(data, TraceName::kArea), value);
}
bool conductivity_from_mass(double ohm, const TraceData& data, double& value) {
    double area = 0.0;
    // A zero mass gets through weighed_area as an area of 0 and is stopped by this quotient.
    return weighed_area(data, area) &&
           quotient(datum(data, TraceName::kLength3), ohm * area, value);
}

using Formula = bool (*)(double ohm, const TraceData& data, double& value);

// The expression must be in capitals, since calculation_named raises the received text to upper
// case before comparing.
struct Calculation {
    const char* expression;  // as :CALC:MATH takes it and :CALC:MATH? answers it
    const char* unit;        // run directly after the number by :FETCH?
    Formula formula;
};

// Indexed by DisplaySettings::calculation.
constexpr Calculation kCalculations[] = {
    {.expression = "R/LENGTH0[M]", .unit = "OHM/M", .formula = per_metre},
    {.expression = "R/LENGTH0[KM]", .unit = "OHM/KM", .formula = per_kilometre},
    {.expression = "R/LENGTH0[10FT]", .unit = "OHM/10FT", .formula = per_ten_feet},
    {.expression = "R/LENGTH0[KFT]", .unit = "OHM/KFT", .formula = per_thousand_feet},
    {.expression = "DELTA%", .unit = "PCT", .formula = deviation_percent},
    {.expression = "RHO1", .unit = "OHMMM2/M", .formula = resistivity_from_area},
    {.expression = "RHO2", .unit = "OHMMM2/M", .formula = resistivity_from_mass},
    {.expression = "GAMMA1", .unit = "M/OHMMM2", .formula = conductivity_from_area},
    {.expression = "GAMMA2", .unit = "M/OHMMM2", .formula = conductivity_from_mass},
};
// Taken from the table, so an added row is found by name at once. A row put ahead of the first
// would change what index 0, the choice after a reset, selects.
constexpr int kCalculationCount = static_cast<int>(std::size(kCalculations));

// Character data of its own kind ("R/LENGTH0[M]", "DELTA%"): matched as a
// whole, in any letter case.
int calculation_named(std::string_view text) {
    std::string upper = to_upper(text);
    for (int i = 0; i < kCalculationCount; ++i) {
        if (upper == kCalculations[i].expression) return i;
    }
    // Callers must turn -1 away before storing it: process_reading and the query index the table
    // without a check.
    return -1;
}

int trace_named(std::string_view text) {
    std::string upper = to_upper(text);
    for (int i = 0; i < kTraceNameCount; ++i) {
        if (upper == kTraceNames[i]) return i;
    }
    return -1;
}

// Zero and negative data are accepted, so catching a zero denominator is left to the formulas.
constexpr NumberRule kTraceRule = {.unit = nullptr, .min = -1e12, .max = 1e12, .def = 1.0};
constexpr int kTraceDecimals = 6;

}  // namespace

void DisplayModule::reset(Meter& meter) {
    static_cast<void>(meter);
    settings_ = DisplaySettings{};
}

void DisplayModule::process_reading(Meter& meter, Reading& reading) {
    if (!reading.valid || !settings_.calculating) return;
    const Calculation& calculation = kCalculations[settings_.calculation];
    double value = 0.0;
    if (!calculation.formula(reading.resistance_ohm, settings_.data, value)) {
        meter.push_error(kDataOutOfRange, "Data out of range;calculation divides by zero");
        // Clearing valid makes MeasurementModule::finish keep no reading, so a FETCh? afterwards
        // fails.
        reading.valid = false;
        return;
    }
    // decimals stays as the measurement's resolution set it, so the calculated value is answered
    // with as many decimals as the resistance would be.
    reading.value = value;
    reading.unit = calculation.unit;
}

void DisplayModule::register_commands(CommandTree& tree) {
    tree.add("CALCulate:STATe", {.set =
                                     [this](CommandCall& call) {
                                         bool on = false;
                                         if (!call.expect_parameters(1) || !call.boolean(0, on))
                                             return;
                                         settings_.calculating = on;
                                     },
                                 .query =
                                     [this](CommandCall& call) {
                                         if (!call.expect_parameters(0)) return;
                                         call.answer(format_boolean(settings_.calculating));
                                     }});
    tree.add("CALCulate:MATH[:EXPRession]",
             {.set =
                  [this](CommandCall& call) {
                      if (!call.expect_parameters(1)) return;
                      int calculation = calculation_named(call.parameters()[0]);
                      if (calculation < 0) {
                          call.fail(kIllegalParameterValue);
                          return;
                      }
                      // Choosing a calculation does not switch it on; CALCulate:STATe does that.
                      settings_.calculation = calculation;
                  },
              .query =
                  [this](CommandCall& call) {
                      if (!call.expect_parameters(0)) return;
                      call.answer(kCalculations[settings_.calculation].expression);
                  }});
    // ":TRACE:DATA LENGTH0,2.5" loads a datum; ":TRACE:DATA? LENGTH0" reads it.
    tree.add("TRACe:DATA",
             {.set =
                  [this](CommandCall& call) {
                      if (!call.expect_parameters(2)) return;
                      int name = trace_named(call.parameters()[0]);
                      if (name < 0) {
                          call.fail(kIllegalParameterValue);
                          return;
                      }
                      double value = 0.0;
                      if (!call.number(1, kTraceRule, value)) return;
                      // Reached only when name and number are both good, so a refused command
                      // leaves the datum as it was.
                      settings_.data[static_cast<std::size_t>(name)] = value;
                  },
              .query =
                  [this](CommandCall& call) {
                      if (!call.expect_parameters(1)) return;
                      int name = trace_named(call.parameters()[0]);
                      if (name < 0) {
                          call.fail(kIllegalParameterValue);
                          return;
                      }
                      call.answer(format_exponent(settings_.data[static_cast<std::size_t>(name)],
                                                  kTraceDecimals));
                  }});
}

}  // namespace tovrin::sim
