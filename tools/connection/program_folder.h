// Where this program's own file lives, for the files installed beside it
// (tovrin-sim, the simulated meter's GPIB front in ../lib):
// program_folder_posix.cpp, program_folder_win32.cpp.
#pragma once

#include <string>

namespace tovrin::cli {

// The folder of this executable, without a trailing separator; "." when
// the system does not tell.
std::string program_folder();

}  // namespace tovrin::cli
