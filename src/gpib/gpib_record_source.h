// Cooling-curve records over GPIB.
#pragma once

#include "exchange/record_source.h"

namespace tovrin::gpib {

// Each record of the answer line, read one byte per ibrd. A record that does
// not fit into record is no record: the rest of the line is read and dropped
// and the step is a failure (231). A read that delivers no byte is 303.
exchange::RecordSource& gpib_record_source();

}  // namespace tovrin::gpib
