#include "soak/process_usage.h"

#include <dirent.h>
#include <malloc.h>
#include <unistd.h>

#include <fstream>

namespace tovrin::soak {

namespace {

int count_descriptors() {
    int count = 0;
    DIR* folder = opendir("/proc/self/fd");
    if (folder == nullptr) return -1;
    while (dirent* entry = readdir(folder)) {
        if (entry->d_name[0] != '.') ++count;
    }
    closedir(folder);
    // The folder's own descriptor was listed too.
    return count - 1;
}

long resident_bytes() {
    std::ifstream statm("/proc/self/statm");
    long total_pages = 0;
    long resident_pages = 0;
    if (!(statm >> total_pages >> resident_pages)) return -1;
    return resident_pages * sysconf(_SC_PAGESIZE);
}

}  // namespace

ProcessUsage process_usage() {
    int descriptors = count_descriptors();
    long resident = resident_bytes();
    // Last, so that what the two readings above allocate once (the stream's
    // locale) is in the heap figure from the first call on.
    struct mallinfo2 heap = mallinfo2();
    return ProcessUsage{
        .descriptors = descriptors,
        .heap_bytes = static_cast<long>(heap.uordblks + heap.hblkhd),
        .resident_bytes = resident,
    };
}

}  // namespace tovrin::soak
