// The front's NI-488.2 device descriptors. Numbers are handed out in
// rising order and not reused soon, so that a descriptor someone still
// holds after its close (or after tovrin_sim_reset) fails with EDVR instead
// of reaching another device.
#pragma once

#include <map>

namespace tovrin::sim {

struct DeviceConfig {
    int pad = 0;
    int sad = 0;
    int timeout_code = 0;
    bool send_eoi = true;
    int eos_mode = 0;
};

class DescriptorTable {
public:
    static constexpr int kCapacity = 256;

    // A new descriptor with config, or -1 when the table is full.
    int open(const DeviceConfig& config);
    // The descriptor's present configuration, or nullptr when not open.
    DeviceConfig* find(int descriptor);
    // ibonl 1: back to the configuration it was opened with.
    void restore(int descriptor);
    void close(int descriptor);
    void close_all();
    int open_count() const { return static_cast<int>(entries_.size()); }

private:
    struct Entry {
        DeviceConfig initial;
        DeviceConfig current;
    };
    static constexpr int kLargestNumber = 32767;

    std::map<int, Entry> entries_;
    int next_ = 1;
};

}  // namespace tovrin::sim
