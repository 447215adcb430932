/*
 * Builds a constant table that pairs each listed driver function's name with an invoker and a
 * signature check, both instantiated from the type tovrin.h declares for it. The invoker draws the
 * arguments from a CallArguments and makes the call. Rows have to stand in the order of
 * api::kFunctions, because the harness uses one index for both tables. check_exported_calls
 * compares the two at start-up, and later lookups rely on that.
 */
#include "args/exported_calls.h"

#include <cstring>
#include <iterator>
#include <tuple>

#include "tovrin.h"

namespace tovrin::fuzz {

namespace {

// Params is deduced from the function pointer, so each take is typed as the header declares the
// parameter. The values go through a tuple because a plain call may evaluate its arguments in any
// order, while take hands out the next one in sequence and aborts on another type.
template <typename... Params>
int call_with(int (*function)(Params...), CallArguments& arguments) {
    // A braced list takes the arguments in order, left to right.
    std::tuple<Params...> values{arguments.take<Params>()...};
    // Pointers in values refer to storage that arguments owns, so arguments has to outlive the
    // call.
    return std::apply(function, values);
}

template <typename... Params>
bool signature_matches(int (*)(Params...), const api::Function& function) {
    // The closing nullptr keeps the array from being empty for a function without parameters;
    // (int, double*) gives "int", "double*", nullptr.
    constexpr const char* c_types[] = {CallArguments::c_type<Params>()..., nullptr};
    // Equal counts keep the loop below off the closing nullptr, which strcmp must not be given.
    if (function.param_count != static_cast<int>(sizeof...(Params))) return false;
    for (int index = 0; index < function.param_count; ++index) {
        // The parameters of the functions lie in one flat table: with first_param 10, index 2
        // reads kParams[12].
        if (std::strcmp(api::kParams[function.first_param + index].c_type, c_types[index]) != 0) {
            return false;
        }
    }
    return true;
}

struct ExportedCall {
    const char* name;
    ExportedInvoker invoke;
    bool (*matches)(const api::Function& function);
};

// With the function as a template argument, each instantiation has the same plain pointer type,
// whatever the parameters, and fits one table.
template <auto Function>
int invoke(CallArguments& arguments) {
    return call_with(Function, arguments);
}

template <auto Function>
bool matches(const api::Function& function) {
    return signature_matches(Function, function);
}

// clang-format off
#define TOVRIN_EXPORTED_CALL(function) {#function, invoke<&function>, matches<&function>}
// clang-format on

const ExportedCall kExportedCalls[] = {
    TOVRIN_EXPORTED_CALL(tovrin_init_gpib),
    TOVRIN_EXPORTED_CALL(tovrin_init_serial),
    TOVRIN_EXPORTED_CALL(tovrin_local_gpib),
    TOVRIN_EXPORTED_CALL(tovrin_config_meas_sequence),
    TOVRIN_EXPORTED_CALL(tovrin_config_meas_mode),
    TOVRIN_EXPORTED_CALL(tovrin_config_meas_current),
    TOVRIN_EXPORTED_CALL(tovrin_config_meas_grounding),
    TOVRIN_EXPORTED_CALL(tovrin_meas_start),
    TOVRIN_EXPORTED_CALL(tovrin_meas_read),
    TOVRIN_EXPORTED_CALL(tovrin_meas_stop),
    TOVRIN_EXPORTED_CALL(tovrin_corr_set_tk),
    TOVRIN_EXPORTED_CALL(tovrin_corr_state),
    TOVRIN_EXPORTED_CALL(tovrin_get_temp),
    TOVRIN_EXPORTED_CALL(tovrin_comp_reset),
    TOVRIN_EXPORTED_CALL(tovrin_comp_limit),
    TOVRIN_EXPORTED_CALL(tovrin_get_comp_data),
    TOVRIN_EXPORTED_CALL(tovrin_class_comp_reset),
    TOVRIN_EXPORTED_CALL(tovrin_class_comp_limit),
    TOVRIN_EXPORTED_CALL(tovrin_get_class_comp_data),
    TOVRIN_EXPORTED_CALL(tovrin_cool_state),
    TOVRIN_EXPORTED_CALL(tovrin_cool_meas_init),
    TOVRIN_EXPORTED_CALL(tovrin_cool_man_Rk),
    TOVRIN_EXPORTED_CALL(tovrin_cool_meas_Rk_start),
    TOVRIN_EXPORTED_CALL(tovrin_cool_read_RK),
    TOVRIN_EXPORTED_CALL(tovrin_cool_meas_Rk_stop),
    TOVRIN_EXPORTED_CALL(tovrin_cool_meas_t1),
    TOVRIN_EXPORTED_CALL(tovrin_cool_read_t1),
    TOVRIN_EXPORTED_CALL(tovrin_cool_meas_t2),
    TOVRIN_EXPORTED_CALL(tovrin_cool_read_t2),
    TOVRIN_EXPORTED_CALL(tovrin_cool_removal_load),
    TOVRIN_EXPORTED_CALL(tovrin_cool_meas_start),
    TOVRIN_EXPORTED_CALL(tovrin_cool_read_meas),
    TOVRIN_EXPORTED_CALL(tovrin_cool_meas_stop),
    TOVRIN_EXPORTED_CALL(tovrin_disp_mode),
    TOVRIN_EXPORTED_CALL(tovrin_disp_enable),
    TOVRIN_EXPORTED_CALL(tovrin_disp_contrast),
    TOVRIN_EXPORTED_CALL(tovrin_system_output),
    TOVRIN_EXPORTED_CALL(tovrin_system_error),
    TOVRIN_EXPORTED_CALL(tovrin_system_keyboard),
    TOVRIN_EXPORTED_CALL(tovrin_system_buzzer),
    TOVRIN_EXPORTED_CALL(tovrin_send_scpi),
    TOVRIN_EXPORTED_CALL(tovrin_receive_scpi),
    TOVRIN_EXPORTED_CALL(tovrin_close),
    TOVRIN_EXPORTED_CALL(tovrin_platform_gpib_library),
    TOVRIN_EXPORTED_CALL(tovrin_platform_serial_device),
    TOVRIN_EXPORTED_CALL(tovrin_error_detail),
    TOVRIN_EXPORTED_CALL(tovrin_cool_read_meas_max),
    TOVRIN_EXPORTED_CALL(tovrin_cool_fit),
    TOVRIN_EXPORTED_CALL(tovrin_cool_temperature_rise),
    TOVRIN_EXPORTED_CALL(tovrin_error_message),
    TOVRIN_EXPORTED_CALL(tovrin_revision_query),
    TOVRIN_EXPORTED_CALL(tovrin_trace_enable),
    TOVRIN_EXPORTED_CALL(tovrin_trace_read),
    TOVRIN_EXPORTED_CALL(tovrin_thread_interface),
};

#undef TOVRIN_EXPORTED_CALL

}  // namespace

// The index is not checked here: it has to be from 0 to kFunctionsCount - 1, which the harness
// gets by a modulo.
ExportedInvoker exported_call(int index) {
    return kExportedCalls[index].invoke;
}

void check_exported_calls() {
    // Sizes come first because the loop indexes both tables up to kFunctionsCount.
    if (std::size(kExportedCalls) != static_cast<std::size_t>(api::kFunctionsCount)) {
        report_fault("fuzz_exported_args", "the fuzz table and the API description differ in size");
    }
    for (int index = 0; index < api::kFunctionsCount; ++index) {
        const api::Function& function = api::kFunctions[index];
        const ExportedCall& call = kExportedCalls[index];
        // Rows are compared by position, so two swapped rows fail even though both names are
        // present.
        if (std::strcmp(call.name, function.name) != 0 || !call.matches(function)) {
            report_fault(function.name, "missing from the fuzz table, or with other parameters");
        }
    }
}

}  // namespace tovrin::fuzz
