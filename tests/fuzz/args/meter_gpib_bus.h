// The meter on an in-process GPIB bus (gpib::set_gpib_bus): every setup
// call succeeds, a query's answer (MeterAnswers) waits to be read, in as
// many reads as the driver takes, and a read with nothing to read times
// out, after the time-out ibtmo set (on the FuzzClock; any other call takes
// a millisecond). The curve is one line, records separated by ",".
#pragma once

#include <string>

#include "args/meter_answers.h"
#include "gpib/gpib_bus.h"
#include "support/fuzz_clock.h"
#include "support/ni_timeouts.h"

namespace tovrin::fuzz {

class MeterGpibBus final : public gpib::GpibBus {
public:
    MeterGpibBus(MeterAnswers& meter, FuzzClock& clock) : meter_(meter), clock_(clock) {}

    // Forgets the answer not read and the last call's results, and frees
    // what the answer held.
    void reset();

    int ibdev(int board, int pad, int sad, int tmo, int send_eoi, int eos) override;
    int ibonl(int ud, int online) override;
    int ibpad(int ud, int pad) override;
    int ibtmo(int ud, int tmo) override;
    int ibclr(int ud) override;
    int ibeos(int ud, int eos) override;
    int ibwrt(int ud, const void* data, long count) override;
    int ibrd(int ud, void* buffer, long count) override;
    int ibloc(int ud) override;
    int ibwait(int ud, int mask) override;
    int ibrsp(int ud, char* status_byte) override;
    int iberr() override { return last_error_; }
    long ibcntl() override { return last_count_; }

private:
    int done(long count);

    MeterAnswers& meter_;
    FuzzClock& clock_;
    std::string pending_;
    int timeout_code_ = kTimeoutT10s;
    int next_descriptor_ = 1;
    int last_error_ = 0;
    long last_count_ = 0;
};

}  // namespace tovrin::fuzz
