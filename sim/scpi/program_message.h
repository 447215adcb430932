// Splitting one program message (the text before its terminator) into its
// program message units: "header params;header params;...". A ';' inside a
// quoted string does not split. Each unit comes out with its header taken
// apart and its parameters as the texts between the commas, blanks trimmed;
// what each parameter means is up to the command that receives it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tovrin::sim {

struct Header {
    bool common = false;                 // "*IDN?": outside the tree, leaves the current path alone
    bool rooted = false;                 // a leading ':' starts at the root
    bool query = false;                  // ends in '?'
    std::vector<std::string> mnemonics;  // "SENS", "RES", "RANG"; "*IDN" for a common one
};

struct ProgramUnit {
    Header header;
    std::vector<std::string> parameters;
    int error = 0;  // a command error (-102, -111, -112) found while splitting
};

// The units of message in order; blank units (";;", a blank line) are left out.
std::vector<ProgramUnit> split_program_message(std::string_view message);

}  // namespace tovrin::sim
