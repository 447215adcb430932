// The files a command writes after a long run (a cooling curve): checked
// before the run starts, and rescued into the temporary folder when the
// write fails all the same (the disk filled up, the folder went away), so
// that a recording is never lost for want of a place to put it. "-" names
// the standard output for every file option.
#pragma once

#include <fstream>
#include <ostream>
#include <string>

namespace tovrin::cli {

// Whether a file option's value names the standard output: "-".
bool is_standard_output(const std::string& path);

// Whether path can be written, without changing it: an existing file is
// opened for appending, a new one is made and removed again. False with
// the reason.
bool check_writable(const std::string& path, std::string& error);

// Writes text to path. When that fails, writes it to a new file in the
// temporary folder instead, "tovrin-<name>-<random><extension>", made only
// if no such name exists (never through a link), readable by the user
// only, and says so on stderr. The path written, empty when neither could
// be. "-": the text goes to the standard output.
std::string write_or_rescue(const std::string& path, const std::string& text);

// A file written as a run goes (a log): the standard output for "-", else
// path made anew in file. Null, with the reason in error, when it cannot be.
std::ostream* open_running_output(const std::string& path, std::ofstream& file, std::string& error);

}  // namespace tovrin::cli
