// The tovrin_meas_read calls that wait on their meter right now, each by its
// bus and slot. A waiting read sleeps without the process lock, so other
// threads' calls run meanwhile: a tovrin_meas_stop of the same instrument
// asks it to end (it does at its next waking, sending nothing more), and a
// second read or a close of that instrument is refused while it waits (the
// close would end the descriptor or port the read sleeps on).
#pragma once

namespace tovrin::exchange {

// Registers the read of the call in progress for its bus and slot, for the
// object's lifetime. registered() is false when another thread's read waits
// on that instrument already (or the table is full), and the read must not
// start.
class WaitingRead {
public:
    WaitingRead(int bus, int slot);
    ~WaitingRead();
    WaitingRead(const WaitingRead&) = delete;
    WaitingRead& operator=(const WaitingRead&) = delete;

    bool registered() const { return entry_ >= 0; }
    // Whether a tovrin_meas_stop of another thread asked this read to end.
    bool stop_requested() const;

private:
    int entry_;
};

// Whether a read waits on the instrument slot of the bus bus.
bool read_waiting_on(int bus, int slot);

// Asks the read waiting on that instrument, if any, to end.
void request_stop(int bus, int slot);

// Forgets every read (the process reset of the tests).
void reset_waiting_reads();

}  // namespace tovrin::exchange
