// What a SCPI message is: a query when one of its headers ends in '?' (the
// meter then answers, and the answer must be read before the next message,
// or the meter queues -410 Query INTERRUPTED), otherwise a command. A '?'
// inside a quoted string parameter asks nothing.
#pragma once

#include <string>

namespace tovrin::cli {

bool is_query(const std::string& message);

}  // namespace tovrin::cli
