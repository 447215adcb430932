// The tolerance comparator's commands: nominal, lower and upper limit, the
// acknowledge, the counters and their reset.
#include "meter/command_call.h"
#include "modules/comparator_module.h"
#include "scpi/command_tree.h"
#include "scpi/scpi_errors.h"

namespace tovrin::sim {

void ComparatorModule::register_tolerance(CommandTree& tree) {
    tree.add("SORT:COMParator:NOMinal",
             {.set = [this](CommandCall& call) { read_nominal(call, tolerance_.nominal); },
              .query =
                  [this](CommandCall& call) {
                      if (!call.expect_parameters(0)) return;
                      call.answer(format_nominal(tolerance_.nominal));
                  }});
    tree.add("SORT:COMParator:LLIMit",
             {.set = [this](CommandCall& call) { read_limit(call, tolerance_.lower); },
              .query =
                  [this](CommandCall& call) {
                      if (!call.expect_parameters(0)) return;
                      call.answer(format_limit(tolerance_.lower));
                  }});
    tree.add("SORT:COMParator:HLIMit",
             {.set = [this](CommandCall& call) { read_limit(call, tolerance_.upper); },
              .query =
                  [this](CommandCall& call) {
                      if (!call.expect_parameters(0)) return;
                      call.answer(format_limit(tolerance_.upper));
                  }});
    tree.add("SORT:COMParator:ACKNowledge",
             {.set = [this](CommandCall& call) { acknowledge_tolerance(call); }});
    tree.add("SORT:COMParator:DATA", {.query = [this](CommandCall& call) {
                 if (!call.expect_parameters(0)) return;
                 call.answer(format_counters(tolerance_.counts.data(), tolerance_.counts.size(),
                                             tolerance_.total));
             }});
    tree.add("SORT:COMParator:DATA:RESet", {.set = [this](CommandCall& call) {
                 if (!call.expect_parameters(0)) return;
                 tolerance_.counts = {};
                 tolerance_.total = 0;
             }});
}

// Limits out of order are refused and the comparator sorts on with the
// limits it had; accepted limits start a new batch with cleared counters.
void ComparatorModule::acknowledge_tolerance(CommandCall& call) {
    if (!call.expect_parameters(0)) return;
    double lower = tolerance_.lower.ohm(tolerance_.nominal);
    double upper = tolerance_.upper.ohm(tolerance_.nominal);
    if (lower > upper) {
        call.fail(kDataOutOfRange);
        return;
    }
    tolerance_.lower_ohm = lower;
    tolerance_.upper_ohm = upper;
    tolerance_.acknowledged = true;
    tolerance_.counts = {};
    tolerance_.total = 0;
}

}  // namespace tovrin::sim
