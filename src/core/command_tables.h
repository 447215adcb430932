// The constant command texts indexed by argument values. Each text is spelled
// exactly as the instrument expects it, long and short keyword forms mixed.
#pragma once

namespace tovrin::core {

extern const char* const line_frequency_commands[3];
extern const char* const range_commands[10];
extern const char* const resolution_commands[3];
extern const char* const current_shape_commands[3];
extern const char* const current_level_commands[3];
// Entries 0 and 1 are indexed by loading, entries 2 and 3 by grounding + 2.
extern const char* const load_and_ground_commands[4];
extern const char* const keyboard_access_commands[3];

}  // namespace tovrin::core
