// The classification comparator's commands: nominal, the eight limits, the
// acknowledge, the counters and their reset.
#include "meter/command_call.h"
#include "modules/comparator_module.h"
#include "scpi/command_tree.h"
#include "scpi/scpi_errors.h"

namespace tovrin::sim {

void ComparatorModule::register_classification(CommandTree& tree) {
    tree.add("SORT:BINNing:NOMinal",
             {.set = [this](CommandCall& call) { read_nominal(call, classification_.nominal); },
              .query =
                  [this](CommandCall& call) {
                      if (!call.expect_parameters(0)) return;
                      call.answer(format_nominal(classification_.nominal));
                  }});
    tree.add("SORT:BINNing:LIMit#1-8",
             {.set =
                  [this](CommandCall& call) {
                      auto index = static_cast<std::size_t>(call.suffix() - 1);
                      read_limit(call, classification_.limits[index]);
                  },
              .query =
                  [this](CommandCall& call) {
                      if (!call.expect_parameters(0)) return;
                      auto index = static_cast<std::size_t>(call.suffix() - 1);
                      call.answer(format_limit(classification_.limits[index]));
                  }});
    tree.add("SORT:BINNing:ACKNowledge",
             {.set = [this](CommandCall& call) { acknowledge_classification(call); }});
    tree.add("SORT:BINNing:DATA", {.query = [this](CommandCall& call) {
                 if (!call.expect_parameters(0)) return;
                 call.answer(format_counters(classification_.counts.data(),
                                             classification_.counts.size(), classification_.total));
             }});
    tree.add("SORT:BINNing:DATA:RESet", {.set = [this](CommandCall& call) {
                 if (!call.expect_parameters(0)) return;
                 classification_.counts = {};
                 classification_.total = 0;
             }});
}

// Limits must not descend (equal neighbours leave an empty class); refused
// limits leave the comparator as it was.
void ComparatorModule::acknowledge_classification(CommandCall& call) {
    if (!call.expect_parameters(0)) return;
    std::array<double, ClassificationComparator::kLimitCount> limits{};
    for (std::size_t i = 0; i < limits.size(); ++i) {
        limits[i] = classification_.limits[i].ohm(classification_.nominal);
        if (i > 0 && limits[i] < limits[i - 1]) {
            call.fail(kDataOutOfRange);
            return;
        }
    }
    classification_.limits_ohm = limits;
    classification_.acknowledged = true;
    classification_.counts = {};
    classification_.total = 0;
}

}  // namespace tovrin::sim
