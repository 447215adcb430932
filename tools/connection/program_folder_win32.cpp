#include <windows.h>

#include "connection/program_folder.h"

namespace tovrin::cli {

std::string program_folder() {
    // Long enough for the longest path the system hands out.
    constexpr DWORD kLongestPath = 32768;
    std::string self(kLongestPath, '\0');
    DWORD length = GetModuleFileNameA(nullptr, self.data(), kLongestPath);
    if (length == 0 || length >= kLongestPath) return ".";
    self.resize(length);
    std::size_t slash = self.find_last_of("\\/");
    return slash == std::string::npos ? std::string(".") : self.substr(0, slash);
}

}  // namespace tovrin::cli
