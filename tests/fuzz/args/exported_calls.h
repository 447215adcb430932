// Every exported function of the driver as a call that takes its arguments
// from CallArguments, in the order of the API description's table.
#pragma once

#include "args/call_arguments.h"

namespace tovrin::fuzz {

using ExportedInvoker = int (*)(CallArguments& arguments);

// The invoker of api::kFunctions[index].
ExportedInvoker exported_call(int index);

// Aborts, naming the function, unless the table here holds every function
// of the API description, by name, with the parameter types it lists, and
// nothing else.
void check_exported_calls();

}  // namespace tovrin::fuzz
