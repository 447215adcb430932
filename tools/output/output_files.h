// The files a command writes after a long run (a cooling curve): checked
// before the run starts, and rescued into the temporary folder when the
// write fails all the same (the disk filled up, the folder went away), so
// that a recording is never lost for want of a place to put it.
#pragma once

#include <string>

namespace tovrin::cli {

// Whether path can be written, without changing it: an existing file is
// opened for appending, a new one is made and removed again. False with
// the reason.
bool check_writable(const std::string& path, std::string& error);

// Writes text to path. When that fails, writes it to a new file in the
// temporary folder instead, "tovrin-<name>-<random><extension>", made only
// if no such name exists (never through a link), readable by the user
// only, and says so on stderr. The path written, empty when neither could
// be.
std::string write_or_rescue(const std::string& path, const std::string& text);

}  // namespace tovrin::cli
