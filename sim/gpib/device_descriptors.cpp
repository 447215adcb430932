#include "gpib/device_descriptors.h"

namespace tovrin::sim {

int DescriptorTable::open(const DeviceConfig& config) {
    if (open_count() >= kCapacity) return -1;
    while (entries_.count(next_) != 0) next_ = next_ >= kLargestNumber ? 1 : next_ + 1;
    int descriptor = next_;
    next_ = next_ >= kLargestNumber ? 1 : next_ + 1;
    entries_[descriptor] = Entry{.initial = config, .current = config};
    return descriptor;
}

DeviceConfig* DescriptorTable::find(int descriptor) {
    auto entry = entries_.find(descriptor);
    return entry == entries_.end() ? nullptr : &entry->second.current;
}

void DescriptorTable::restore(int descriptor) {
    auto entry = entries_.find(descriptor);
    if (entry != entries_.end()) entry->second.current = entry->second.initial;
}

void DescriptorTable::close(int descriptor) {
    entries_.erase(descriptor);
}

void DescriptorTable::close_all() {
    entries_.clear();
}

}  // namespace tovrin::sim
