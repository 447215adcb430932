// Cooling-curve records over RS-232.
#pragma once

#include "exchange/record_source.h"

namespace tovrin::serial {

// Each acknowledged answer block is one record, without its line end. A
// record whose text runs past what a block holds is acknowledged and
// dropped (241), and the EOT at the end reports it once more (241); an EOT
// after refused blocks is the instrument giving the record up (300). Those
// two failures are followed by the end.
exchange::RecordSource& serial_record_source();

}  // namespace tovrin::serial
