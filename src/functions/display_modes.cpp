// Display: the calculated display modes (resistance per length, deviation in
// percent, resistivity and conductivity) with the geometry and material data
// each needs.
#include <iterator>

#include "core/argument_checks.h"
#include "core/exported_call.h"
#include "exchange/command_io.h"
#include "tovrin.h"

using namespace tovrin;

namespace {

// The real arguments of tovrin_disp_mode; each mode sends some of them.
struct DisplayData {
    double nominalOhm;
    double lenghtmft;
    double crossSectionmm2;
    double densitygcm3;
    double massg;
    double measLenghtm;
};

struct DataCommand {
    const char* pattern;
    double DisplayData::*argument;
};

constexpr int kMaxDataCommands = 4;

struct DisplayMode {
    const char* calculation;
    // In the order sent; the first empty entry ends the list.
    DataCommand data[kMaxDataCommands];
};

// Some texts carry a line feed of their own, as the instrument has them:
// LENGTH0 and NOMINAL do, the other data commands do not.
constexpr DataCommand kLength0{":TRACE:DATA LENGTH0,%f\n", &DisplayData::lenghtmft};
constexpr DataCommand kNominal{":TRACE:DATA NOMINAL,%f\n", &DisplayData::nominalOhm};
constexpr DataCommand kLength1{":TRACE:DATA LENGTH1,%f", &DisplayData::lenghtmft};
constexpr DataCommand kArea{":TRACE:DATA AREA,%f", &DisplayData::crossSectionmm2};
constexpr DataCommand kMass{":TRACE:DATA MASS,%f", &DisplayData::massg};
constexpr DataCommand kLength2{":TRACE:DATA LENGTH2,%f", &DisplayData::lenghtmft};
constexpr DataCommand kLength3{":TRACE:DATA LENGTH3,%f", &DisplayData::measLenghtm};
constexpr DataCommand kDensity{":TRACE:DATA DENSITY,%f", &DisplayData::densitygcm3};

// Indexed by displayMode.
constexpr DisplayMode kDisplayModes[] = {
    {.calculation = ":CALC:MATH R/LENGTH0[M]", .data = {kLength0}},
    {.calculation = ":CALC:MATH R/LENGTH0[KM]", .data = {kLength0}},
    {.calculation = ":CALC:MATH R/LENGTH0[10FT]", .data = {kLength0}},
    {.calculation = ":CALC:MATH R/LENGTH0[KFT]", .data = {kLength0}},
    {.calculation = ":CALC:MATH DELTA%%", .data = {kNominal}},  // goes out as "DELTA%"
    {.calculation = ":CALC:MATH RHO1", .data = {kLength1, kArea}},
    {.calculation = ":CALC:MATH RHO2", .data = {kMass, kLength2, kLength3, kDensity}},
    {.calculation = ":CALC:MATH GAMMA1", .data = {kLength1, kArea}},
    {.calculation = ":CALC:MATH GAMMA2", .data = {kMass, kLength2, kLength3, kDensity}},
};
constexpr int kLastDisplayMode = static_cast<int>(std::size(kDisplayModes)) - 1;
static_assert(kLastDisplayMode == 8);

constexpr int kCalculationOff = 0;

// The reals have no range; their codes follow displayMode's -3 in parameter
// order. Only the data the mode sends are checked.
struct RealArgument {
    double DisplayData::*member;
    int code;
};

constexpr RealArgument kRealArguments[] = {
    {.member = &DisplayData::nominalOhm, .code = -4},
    {.member = &DisplayData::lenghtmft, .code = -5},
    {.member = &DisplayData::crossSectionmm2, .code = -6},
    {.member = &DisplayData::densitygcm3, .code = -7},
    {.member = &DisplayData::massg, .code = -8},
    {.member = &DisplayData::measLenghtm, .code = -9},
};

bool mode_sends(const DisplayMode& mode, double DisplayData::*member) {
    for (const DataCommand& command : mode.data) {
        if (command.pattern == nullptr) break;
        if (command.argument == member) return true;
    }
    return false;
}

int check_mode_data(const DisplayMode& mode, const DisplayData& data) {
    for (const RealArgument& argument : kRealArguments) {
        if (!mode_sends(mode, argument.member)) continue;
        if (int code = core::check_finite_arg(data.*argument.member, argument.code); code != 0) {
            return code;
        }
    }
    return 0;
}

// Selection and data first, the switch last: a failure on the way leaves
// the calculation off.
int send_mode(int instrumentID, const DisplayMode& mode, const DisplayData& data) {
    exchange::CommandSequence commands(instrumentID);
    commands.send(mode.calculation);
    for (const DataCommand& command : mode.data) {
        if (command.pattern == nullptr) break;
        commands.send(command.pattern, {data.*command.argument});
    }
    return commands.send(":CALC:STATE ON\n").code();
}

}  // namespace

extern "C" TOVRIN_API int TOVRIN_CALL tovrin_disp_mode(int instrumentID, int calculateState,
                                                       int displayMode, double nominalOhm,
                                                       double lenghtmft, double crossSectionmm2,
                                                       double densitygcm3, double massg,
                                                       double measLenghtm) {
    return core::exported_call(__func__, instrumentID, [&] {
        if (int code = core::check_args({
                core::instrument_check(instrumentID),
                {.value = calculateState, .min = 0, .max = 1, .code = -2},
                {.value = displayMode, .min = 0, .max = kLastDisplayMode, .code = -3},
            });
            code != 0) {
            return code;
        }
        const DisplayData data{
            .nominalOhm = nominalOhm,
            .lenghtmft = lenghtmft,
            .crossSectionmm2 = crossSectionmm2,
            .densitygcm3 = densitygcm3,
            .massg = massg,
            .measLenghtm = measLenghtm,
        };
        const DisplayMode& mode = kDisplayModes[displayMode];
        if (calculateState != kCalculationOff) {
            if (int code = check_mode_data(mode, data); code != 0) return code;
        }
        // Also when switching on: data must not reach a running calculation.
        if (int code = exchange::send_command(instrumentID, ":CALC:STATE OFF"); code != 0) {
            return code;
        }
        if (calculateState == kCalculationOff) return 0;
        return send_mode(instrumentID, mode, data);
    });
}
