// The meter's command tree. Modules add their commands by path; the message
// execution resolves each header against the tree from the current path.
//
// Path syntax of add(): keywords in SCPI mixed case separated by ':'
// ("SENSe:RESistance:RANGe"). "[KEYword]" is an implied keyword that a
// header may leave out ("[SENSe]:LFRequency" takes "LFR 50" as well as
// "SENS:LFR 50"; "INITiate[:IMMediate]" takes "INIT"). "KEYword#a-b" takes a
// numeric suffix from a to b ("LIMit#1-8"); a header without one means 1.
// A path beginning with '*' is a common command ("*IDN"). Every path spells
// a keyword the same way ("SYSTem", never "SYST"), and two keywords under
// one node may not share a short form. A keyword that
// one path marks implied is implied for every path through it; paths
// through a suffixed keyword must all give the same range.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "scpi/program_message.h"

namespace tovrin::sim {

class CommandCall;
using CommandHandler = std::function<void(CommandCall&)>;

struct CommandHandlers {
    CommandHandler set{};    // the command form; empty: the header takes no command
    CommandHandler query{};  // the query form; empty: no query
    // The form runs only once no overlapped operation is pending (*WAI,
    // *OPC?); until then its message waits.
    bool command_waits = false;
    bool query_waits = false;
};

struct CommandNode {
    std::string keyword;  // mixed case
    bool implied = false;
    bool takes_suffix = false;
    int suffix_min = 1;
    int suffix_max = 1;
    CommandHandlers handlers;
    CommandNode* parent = nullptr;
    std::vector<std::unique_ptr<CommandNode>> children;
};

// A header resolved against the tree.
struct Resolution {
    int error = 0;                              // -113 or -114 when not resolved
    const CommandNode* node = nullptr;          // the node the header's last mnemonic named
    const CommandHandlers* handlers = nullptr;  // its handlers, or an implied child's
    std::vector<int> suffixes;                  // one per suffixed keyword on the way
};

class CommandTree {
public:
    CommandTree();

    // Adds handlers at path (syntax above). Throws std::logic_error for a
    // malformed path or a form that another module already took.
    void add(std::string_view path, CommandHandlers handlers);

    const CommandNode& root() const { return root_; }

    // Resolves header from the current path (root for a rooted header).
    // Common commands are looked up by name and leave the path alone.
    Resolution resolve(const CommandNode& current, const Header& header) const;

private:
    CommandNode root_;
    CommandNode common_;
};

}  // namespace tovrin::sim
