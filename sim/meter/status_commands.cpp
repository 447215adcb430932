/*
 * Fills the command tree with the common commands and the status and error queries. Small
 * factories wrap a plain function on the meter in a handler that checks the parameter count first,
 * so a call with the wrong count neither acts nor answers. The module keeps no state of its own;
 * the handlers work on the status model and error queue of the meter that the call carries.
 */
#include "meter/status_commands.h"

#include "meter/command_call.h"
#include "meter/meter.h"
#include "scpi/answer_format.h"
#include "scpi/command_tree.h"

namespace tovrin::sim {

namespace {

constexpr NumberRule kByteRule = {.unit = nullptr, .min = 0, .max = 255, .def = 0};
// 32767 is fifteen one bits, so bit 15 of the enable register cannot be set.
constexpr NumberRule kOperationEnableRule = {.unit = nullptr, .min = 0, .max = 32767, .def = 0};

// A query without parameters that answers one integer.
CommandHandler integer_query(int (*read)(Meter&)) {
    // Holds just a function pointer, so the functions passed in must be lambdas without captures.
    return [read](CommandCall& call) {
        if (!call.expect_parameters(0)) return;
        call.answer(format_integer(read(call.meter())));
    };
}

// A command without parameters.
CommandHandler action(void (*act)(Meter&)) {
    return [act](CommandCall& call) {
        if (!call.expect_parameters(0)) return;
        act(call.meter());
    };
}

// A command that takes one integer within rule.
CommandHandler integer_setting(const NumberRule& rule, void (*store)(Meter&, int)) {
    // The rule is copied into the handler, which outlives this call.
    return [rule, store](CommandCall& call) {
        int value = 0;
        // The count is checked before parameter 0 is read, and store runs only with an accepted
        // value.
        if (!call.expect_parameters(1) || !call.integer(0, rule, value)) return;
        store(call.meter(), value);
    };
}

void next_error(CommandCall& call) {
    if (!call.expect_parameters(0)) return;
    // Popped after the parameter check, so a malformed query does not cost the controller a queued
    // error.
    QueuedError error = call.meter().errors().pop();
    call.answer(format_error(error.code, error.text));
}

void answer_text(CommandCall& call, const char* text) {
    if (!call.expect_parameters(0)) return;
    call.answer(text);
}

}  // namespace

void StatusCommands::register_commands(CommandTree& tree) {
    tree.add("*CLS", {.set = action([](Meter& m) { m.clear_status(); })});
    tree.add("*ESE", {.set = integer_setting(
                          kByteRule, [](Meter& m, int v) { m.status().set_event_enable(v); }),
                      .query = integer_query([](Meter& m) { return m.status().event_enable(); })});
    // Reading clears the register, so a second *ESR? answers 0 unless a new event came between.
    tree.add("*ESR",
             {.query = integer_query([](Meter& m) { return m.status().read_event_status(); })});
    tree.add("*IDN", {.query = [](CommandCall& call) { answer_text(call, kIdentification); }});
    // The query's answer is constant; its meaning comes from query_waits, which makes the
    // execution hold the unit until no operation is pending. The command form does not wait and
    // only arms the completion bit.
    tree.add("*OPC", {.set = action([](Meter& m) { m.arm_operation_complete(); }),
                      .query = [](CommandCall& call) { answer_text(call, "1"); },
                      .query_waits = true});
    tree.add("*RST", {.set = action([](Meter& m) { m.reset_settings(); })});
    tree.add(
        "*SRE",
        {.set = integer_setting(kByteRule,
                                [](Meter& m, int v) { m.status().set_service_request_enable(v); }),
         .query = integer_query([](Meter& m) { return m.status().service_request_enable(); })});
    // Unlike a serial poll, this leaves the service request pending. Answers collected earlier in
    // the same message do not count as available, since they reach the output queue when the
    // message finishes.
    tree.add("*STB", {.query = integer_query([](Meter& m) {
                          return m.status().status_byte_with_summary(m.message_available());
                      })});
    tree.add("*TST", {.query = [](CommandCall& call) { answer_text(call, "0"); }});
    // The handler is empty on purpose: command_waits alone holds the message.
    tree.add("*WAI", {.set = action([](Meter&) {}), .command_waits = true});

    tree.add("STATus:OPERation[:EVENt]",
             {.query = integer_query([](Meter& m) { return m.status().read_operation_event(); })});
    // Reads the live state and clears nothing, unlike the event query above.
    tree.add("STATus:OPERation:CONDition",
             {.query = integer_query([](Meter& m) { return m.status().operation_condition(); })});
    tree.add("STATus:OPERation:ENABle",
             {.set = integer_setting(kOperationEnableRule,
                                     [](Meter& m, int v) { m.status().set_operation_enable(v); }),
              .query = integer_query([](Meter& m) { return m.status().operation_enable(); })});
    // Resets only the operation enable; the masks set by *ESE and *SRE stay.
    tree.add("STATus:PRESet",
             {.set = action([](Meter& m) { m.status().set_operation_enable(0); })});

    tree.add("SYSTem:ERRor[:NEXT]", {.query = next_error});
    tree.add(
        "SYSTem:ERRor:COUNt",
        {.query = integer_query([](Meter& m) { return static_cast<int>(m.errors().count()); })});
    tree.add("SYSTem:VERSion", {.query = [](CommandCall& call) { answer_text(call, "1999.0"); }});
}

}  // namespace tovrin::sim
