// Creating a file that must not exist yet, per operating system
// (new_file_posix.cpp, new_file_win32.cpp): for a file the tool writes into
// a folder others can write to, such as the temporary folder, where a name
// someone planted (a link to a file of the user's) must never be followed.
#pragma once

#include <string>

namespace tovrin::cli {

// Creates path, readable and writable by the user only, and writes text to
// it. False, with nothing written, when path exists already (a link
// included) or cannot be made.
bool write_new_file(const std::string& path, const std::string& text);

}  // namespace tovrin::cli
