/*
 * Keeps a fixed table of the reads now waiting, keyed by bus and slot. Constructing a WaitingRead
 * claims an entry and its destructor blanks it; in between, request_stop marks the entry and the
 * read polls the mark through stop_requested. Lookups go through find, which skips entries not
 * waiting.
 */
#include "exchange/waiting_reads.h"

namespace tovrin::exchange {

namespace {

struct Entry {
    bool waiting = false;
    int bus = 0;
    int slot = 0;
    bool stop_requested = false;
};

// One read per instrument: at most every slot of both buses at once.
constexpr int kEntries = 24;
Entry entries[kEntries];

int find(int bus, int slot) {
    for (int index = 0; index < kEntries; ++index) {
        const Entry& entry = entries[index];
        if (entry.waiting && entry.bus == bus && entry.slot == slot) {
            return index;
        }
    }
    return -1;
}

int claim(int bus, int slot) {
    // Refusing a pair already present keeps find from ever having two matches to choose between.
    if (find(bus, slot) >= 0) return -1;
    for (int index = 0; index < kEntries; ++index) {
        if (!entries[index].waiting) {
            entries[index] = Entry{.waiting = true, .bus = bus, .slot = slot};
            return index;
        }
    }
    return -1;
}

}  // namespace

WaitingRead::WaitingRead(int bus, int slot) : entry_(claim(bus, slot)) {}

WaitingRead::~WaitingRead() {
    // A refused object holds -1 and must not touch the other read's entry.
    if (entry_ >= 0) entries[entry_] = Entry{};
}

bool WaitingRead::stop_requested() const {
    return entry_ >= 0 && entries[entry_].stop_requested;
}

bool read_waiting_on(int bus, int slot) {
    return find(bus, slot) >= 0;
}

void request_stop(int bus, int slot) {
    if (int index = find(bus, slot); index >= 0) entries[index].stop_requested = true;
}

void reset_waiting_reads() {
    for (Entry& entry : entries) entry = Entry{};
}

}  // namespace tovrin::exchange
