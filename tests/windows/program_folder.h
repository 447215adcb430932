// Files beside the running test program, by full path.
#pragma once

#include <windows.h>

#include <string>

namespace tovrin::testing {

inline std::string beside_program(const std::string& file_name) {
    char path[MAX_PATH + 1] = {};
    DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string program(path, length);
    return program.substr(0, program.find_last_of("\\/") + 1) + file_name;
}

}  // namespace tovrin::testing
