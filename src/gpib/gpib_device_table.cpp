/*
 * Keeps up to 32 descriptors in a fixed array, each with its own copy of the prefix; a descriptor
 * of 0 or less marks a free entry. An open fills its entry only after ibdev succeeds, and a close
 * frees it after ibonl, whatever ibonl returned.
 */
#include "gpib/gpib_device_table.h"

#include <cstring>

#include "gpib/gpib_bus.h"

namespace tovrin::gpib {

namespace {

constexpr int kCapacity = 32;
constexpr int kPrefixSize = 16;

struct Registration {
    int descriptor;
    char prefix[kPrefixSize];
};

Registration registrations[kCapacity] = {};

Registration* free_entry() {
    for (Registration& entry : registrations) {
        if (entry.descriptor <= 0) return &entry;
    }
    return nullptr;
}

}  // namespace

int gpib_open_device(const char* prefix) {
    Registration* entry = free_entry();
    // Tested before ibdev, so that no descriptor is opened that could not be registered. A prefix
    // has at most 15 characters, which leaves room for the NUL that strcpy adds.
    if (entry == nullptr || std::strlen(prefix) >= kPrefixSize) return 0;
    int descriptor = gpib_bus().ibdev(0, 0, 0, kTimeoutT10s, 1, 0);
    if (descriptor <= 0) return descriptor < 0 ? descriptor : 0;
    entry->descriptor = descriptor;
    std::strcpy(entry->prefix, prefix);
    return descriptor;
}

void gpib_close_device(int descriptor) {
    gpib_bus().ibonl(descriptor, 0);
    for (Registration& entry : registrations) {
        if (entry.descriptor == descriptor) entry = Registration{};
    }
}

void gpib_close_all_devices(const char* prefix) {
    for (Registration& entry : registrations) {
        if (entry.descriptor > 0 && std::strcmp(entry.prefix, prefix) == 0) {
            gpib_bus().ibonl(entry.descriptor, 0);
            entry = Registration{};
        }
    }
}

int gpib_registered_device_count() {
    int count = 0;
    for (const Registration& entry : registrations) count += entry.descriptor > 0 ? 1 : 0;
    return count;
}

void reset_gpib_device_table() {
    for (Registration& entry : registrations) entry = Registration{};
}

}  // namespace tovrin::gpib
