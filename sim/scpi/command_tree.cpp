#include "scpi/command_tree.h"

#include <charconv>
#include <stdexcept>

#include "scpi/scpi_errors.h"
#include "scpi/scpi_keyword.h"

namespace tovrin::sim {

namespace {

struct PathKeyword {
    std::string keyword;
    bool implied = false;
    bool takes_suffix = false;
    int suffix_min = 1;
    int suffix_max = 1;
};

int parse_bound(std::string_view text, std::string_view path) {
    int value = 0;
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc{} || result.ptr != text.data() + text.size()) {
        throw std::logic_error("bad suffix range in command path " + std::string(path));
    }
    return value;
}

PathKeyword parse_path_keyword(std::string_view text, std::string_view path) {
    PathKeyword keyword;
    if (text.size() >= 2 && text.front() == '[' && text.back() == ']') {
        keyword.implied = true;
        text = text.substr(1, text.size() - 2);
    }
    std::size_t hash = text.find('#');
    if (hash != std::string_view::npos) {
        std::string_view range = text.substr(hash + 1);
        std::size_t dash = range.find('-');
        if (dash == std::string_view::npos) {
            throw std::logic_error("bad suffix range in command path " + std::string(path));
        }
        keyword.takes_suffix = true;
        keyword.suffix_min = parse_bound(range.substr(0, dash), path);
        keyword.suffix_max = parse_bound(range.substr(dash + 1), path);
        text = text.substr(0, hash);
    }
    if (text.empty()) throw std::logic_error("empty keyword in command path " + std::string(path));
    keyword.keyword = std::string(text);
    return keyword;
}

// "[SENSe]:RESistance" and "INITiate[:IMMediate]": brackets may hold the
// colon before the keyword; both come apart into keywords here.
std::vector<PathKeyword> parse_path(std::string_view path) {
    std::vector<PathKeyword> keywords;
    std::string_view rest = path;
    if (!rest.empty() && rest.front() == ':') rest.remove_prefix(1);
    while (!rest.empty()) {
        std::size_t end = 0;
        if (rest.front() == '[') {
            end = rest.find(']');
            if (end == std::string_view::npos) {
                throw std::logic_error("unclosed bracket in command path " + std::string(path));
            }
            std::string inner(rest.substr(1, end - 1));
            if (!inner.empty() && inner.front() == ':') inner.erase(0, 1);
            keywords.push_back(parse_path_keyword("[" + inner + "]", path));
            rest.remove_prefix(end + 1);
        } else {
            end = rest.find_first_of(":[");
            keywords.push_back(parse_path_keyword(rest.substr(0, end), path));
            rest.remove_prefix(end == std::string_view::npos ? rest.size() : end);
        }
        if (!rest.empty() && rest.front() == ':') rest.remove_prefix(1);
    }
    return keywords;
}

// The child spelled exactly as keyword. A child that keyword would be
// confused with (the same short or long form, spelled otherwise) is a
// programming error: every path spells a keyword the same way.
CommandNode* child_named(CommandNode& node, const std::string& keyword, std::string_view path) {
    for (auto& child : node.children) {
        if (child->keyword == keyword) return child.get();
        if (keyword_matches(child->keyword, to_upper(keyword)) ||
            keyword_matches(keyword, to_upper(child->keyword)) ||
            short_form(child->keyword) == short_form(keyword)) {
            throw std::logic_error("command path " + std::string(path) + " spells " + keyword +
                                   " where an earlier one has " + child->keyword);
        }
    }
    return nullptr;
}

CommandNode& descend(CommandNode& node, const PathKeyword& keyword, std::string_view path) {
    CommandNode* child = child_named(node, keyword.keyword, path);
    if (child == nullptr) {
        auto created = std::make_unique<CommandNode>();
        created->keyword = keyword.keyword;
        created->implied = keyword.implied;
        created->takes_suffix = keyword.takes_suffix;
        created->suffix_min = keyword.suffix_min;
        created->suffix_max = keyword.suffix_max;
        created->parent = &node;
        child = created.get();
        node.children.push_back(std::move(created));
    } else if (child->takes_suffix != keyword.takes_suffix ||
               child->suffix_min != keyword.suffix_min || child->suffix_max != keyword.suffix_max) {
        throw std::logic_error("command path " + std::string(path) +
                               " disagrees with an earlier one on the suffix of " +
                               keyword.keyword);
    } else {
        // One module's "[SENSe]" makes the keyword implied for all.
        child->implied = child->implied || keyword.implied;
    }
    return *child;
}

void take_form(CommandHandler& slot, CommandHandler handler, std::string_view path) {
    if (!handler) return;
    if (slot) throw std::logic_error("command path " + std::string(path) + " registered twice");
    slot = std::move(handler);
}

struct Match {
    const CommandNode* node = nullptr;
    bool suffix_out_of_range = false;
};

// A child of node that mnemonic names, also through implied children.
Match find_child(const CommandNode& node, const Mnemonic& mnemonic) {
    Match found;
    for (const auto& child : node.children) {
        if (!keyword_matches(child->keyword, mnemonic.word)) continue;
        if (mnemonic.suffix != kNoSuffix && !child->takes_suffix) continue;
        int suffix = mnemonic.suffix == kNoSuffix ? 1 : mnemonic.suffix;
        if (child->takes_suffix && (suffix < child->suffix_min || suffix > child->suffix_max)) {
            found.suffix_out_of_range = true;
            continue;
        }
        found.node = child.get();
        return found;
    }
    for (const auto& child : node.children) {
        if (!child->implied) continue;
        Match inner = find_child(*child, mnemonic);
        if (inner.node != nullptr) return inner;
        found.suffix_out_of_range = found.suffix_out_of_range || inner.suffix_out_of_range;
    }
    return found;
}

bool has_form(const CommandHandlers& handlers, bool query) {
    return query ? static_cast<bool>(handlers.query) : static_cast<bool>(handlers.set);
}

// The node's own handlers, or those of an implied child (a default node).
const CommandHandlers* handlers_for(const CommandNode& node, bool query) {
    if (has_form(node.handlers, query)) return &node.handlers;
    for (const auto& child : node.children) {
        if (!child->implied) continue;
        const CommandHandlers* inner = handlers_for(*child, query);
        if (inner != nullptr) return inner;
    }
    return nullptr;
}

}  // namespace

CommandTree::CommandTree() {
    root_.keyword = "";
    common_.keyword = "*";
}

void CommandTree::add(std::string_view path, CommandHandlers handlers) {
    CommandNode* node = nullptr;
    if (!path.empty() && path.front() == '*') {
        node = &descend(common_, PathKeyword{.keyword = std::string(path)}, path);
    } else {
        std::vector<PathKeyword> keywords = parse_path(path);
        if (keywords.empty()) throw std::logic_error("empty command path");
        node = &root_;
        for (const PathKeyword& keyword : keywords) node = &descend(*node, keyword, path);
    }
    take_form(node->handlers.set, std::move(handlers.set), path);
    take_form(node->handlers.query, std::move(handlers.query), path);
    node->handlers.command_waits = node->handlers.command_waits || handlers.command_waits;
    node->handlers.query_waits = node->handlers.query_waits || handlers.query_waits;
}

Resolution CommandTree::resolve(const CommandNode& current, const Header& header) const {
    Resolution resolution;
    const CommandNode* node = nullptr;
    if (header.common) {
        for (const auto& child : common_.children) {
            if (to_upper(child->keyword) == to_upper(header.mnemonics.front())) node = child.get();
        }
    } else {
        node = header.rooted ? &root_ : &current;
        for (const std::string& text : header.mnemonics) {
            Mnemonic mnemonic{};
            if (!split_mnemonic(text, mnemonic)) {
                resolution.error = kHeaderSuffixOutOfRange;
                return resolution;
            }
            Match match = find_child(*node, mnemonic);
            if (match.node == nullptr) {
                resolution.error =
                    match.suffix_out_of_range ? kHeaderSuffixOutOfRange : kUndefinedHeader;
                return resolution;
            }
            node = match.node;
            if (node->takes_suffix) {
                resolution.suffixes.push_back(mnemonic.suffix == kNoSuffix ? 1 : mnemonic.suffix);
            }
        }
    }
    const CommandHandlers* handlers = node == nullptr ? nullptr : handlers_for(*node, header.query);
    if (handlers == nullptr) {
        resolution.error = kUndefinedHeader;
        return resolution;
    }
    resolution.node = node;
    resolution.handlers = handlers;
    return resolution;
}

}  // namespace tovrin::sim
