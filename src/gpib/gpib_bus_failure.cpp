#include "gpib/gpib_bus_failure.h"

#include <cstring>

#include "core/failure_detail.h"
#include "gpib/gpib_bus.h"

namespace tovrin::gpib {

namespace {

struct IberrName {
    int iberr;
    const char* name;
};

// The NI-488.2 names of iberr.
constexpr IberrName kIberrNames[] = {
    {0, "EDVR"},  {1, "ECIC"},  {2, "ENOL"},  {3, "EADR"},  {4, "EARG"},  {5, "ESAC"},
    {6, "EABO"},  {7, "ENEB"},  {8, "EDMA"},  {10, "EOIP"}, {11, "ECAP"}, {12, "EFSO"},
    {14, "EBUS"}, {15, "ESTB"}, {16, "ESRQ"}, {20, "ETAB"},
};

const char* iberr_name(int iberr) {
    for (const IberrName& entry : kIberrNames) {
        if (entry.iberr == iberr) return entry.name;
    }
    return "iberr";
}

}  // namespace

void note_bus_failure(const char* call) {
    const int iberr = gpib_bus().iberr();
    core::note_cause(call);
    core::add_to_cause(" ");
    core::add_to_cause(iberr_name(iberr));
    // A read that times out is most often a query the meter refused, whose
    // error waits in its queue (the driver reads no queue on its own). The
    // detail line is short: the words fit beside a function's name.
    if (iberr == kEabo && std::strcmp(call, "ibrd") == 0) {
        core::add_to_cause(": no answer in time; the meter may have refused the query: see its error queue");
        return;
    }
    core::add_to_cause(" (iberr ");
    core::add_to_cause(static_cast<long long>(iberr));
    core::add_to_cause(")");
}

void note_ibdev_failure(int address) {
    const int iberr = gpib_bus().iberr();
    core::note_cause("ibdev(board 0, address ");
    core::add_to_cause(static_cast<long long>(address));
    core::add_to_cause("): ");
    core::add_to_cause(iberr_name(iberr));
    if (iberr != kEdvr) {
        core::add_to_cause(" (iberr ");
        core::add_to_cause(static_cast<long long>(iberr));
        core::add_to_cause(")");
        return;
    }
    const long error = gpib_bus().ibcntl();
    if (error == 0) {
        core::add_to_cause(": the library gave no cause (no configuration file?)");
        return;
    }
    core::add_to_cause(": ");
    core::add_errno_to_cause(static_cast<int>(error));
}

void note_bad_count(const char* call, long count, long asked) {
    core::note_cause(call);
    if (count == 0) {
        core::add_to_cause(" reported success with no byte (ibcntl 0)");
        return;
    }
    core::add_to_cause(" reported ibcntl ");
    core::add_to_cause(static_cast<long long>(count));
    core::add_to_cause(" for at most ");
    core::add_to_cause(static_cast<long long>(asked));
    core::add_to_cause(" bytes");
}

}  // namespace tovrin::gpib
