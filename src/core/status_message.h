// The text of a status value for a test engineer: its number, its short
// name, and every reading the value can have ("-101 COM_ERR_OPEN: serial
// port: the device could not be opened; or SCPI -101 Invalid character"),
// composed from the tables generated from the API description.
#pragma once

#include <cstddef>

namespace tovrin::core {

// Writes the message of status into out (size bytes, at least 1) as a
// terminated text and returns its length. A message longer than the buffer
// is cut at a blank and ends with "..."; nothing is written past size.
std::size_t write_status_message(int status, char* out, std::size_t size);

}  // namespace tovrin::core
