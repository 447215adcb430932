/*
 * Finds the executable's folder through the Linux link /proc/self/exe.
 */
#include <limits.h>
#include <unistd.h>

#include "connection/program_folder.h"

namespace tovrin::cli {

std::string program_folder() {
    char executable[PATH_MAX] = {};
    // readlink adds no terminating null, so the length delimits the path.
    ssize_t length = readlink("/proc/self/exe", executable, sizeof executable - 1);
    if (length <= 0) return ".";
    std::string self(executable, static_cast<std::size_t>(length));
    return self.substr(0, self.find_last_of('/'));
}

}  // namespace tovrin::cli
