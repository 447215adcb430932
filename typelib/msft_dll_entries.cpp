#include "msft_dll_entries.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>

namespace tovrin::typelib {
namespace {

// The MSFT layout: a header, the type-info offsets, a directory of fifteen
// segments (each with its absolute file offset), the segments, and after the
// last segment the member records of each type info in turn, found through
// the type info's absolute `memoffset`.
constexpr std::uint32_t kMagic = 0x5446534d;  // "MSFT"
constexpr std::uint32_t kMagicVersion = 0x00010002;
constexpr std::size_t kHeaderSize = 0x54;
constexpr std::size_t kVarFlagsField = 0x14;
constexpr std::size_t kTypeInfoCountField = 0x20;
constexpr std::uint32_t kHelpDllFlag = 0x100;  // one more word after the header

constexpr int kSegmentCount = 15;
constexpr std::size_t kSegmentEntrySize = 16;
constexpr int kTypeInfoSegment = 0;
constexpr int kStringSegment = 8;

constexpr std::size_t kTypeInfoSize = 0x64;
constexpr std::size_t kTypeKindField = 0x00;
constexpr std::size_t kMemOffsetField = 0x04;
constexpr std::size_t kElementCountField = 0x18;  // vars << 16 | funcs
constexpr std::size_t kDllNameField = 0x54;       // of a module: string offset
constexpr std::uint32_t kTypeKindModule = 2;

// A function record: six fixed words, a variable number of optional words
// (help context, help string, entry, ...), default values if flagged, and
// three words per parameter. The record's first word holds its size.
constexpr std::size_t kFuncFixedSize = 24;
constexpr std::size_t kFuncFlagsField = 16;
constexpr std::size_t kFuncArgCountField = 20;
constexpr std::size_t kParamInfoSize = 12;
constexpr std::uint32_t kHasParamDefaults = 0x1000;
constexpr std::uint32_t kEntryIsOrdinal = 0x2000;
constexpr std::size_t kEntryOptionalIndex = 2;
constexpr std::int32_t kNoHelpContext = 0;
constexpr std::int32_t kNoString = -1;

using Bytes = std::vector<unsigned char>;

std::uint32_t read32(const Bytes& bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 16 |
           static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

std::uint16_t read16(const Bytes& bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

void write32(Bytes& bytes, std::size_t at, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<unsigned char>(value >> (8 * i));
    }
}

void append32(Bytes& bytes, std::uint32_t value) {
    bytes.resize(bytes.size() + 4);
    write32(bytes, bytes.size() - 4, value);
}

void append_range(Bytes& to, const Bytes& from, std::size_t begin, std::size_t end) {
    to.insert(to.end(), from.begin() + static_cast<std::ptrdiff_t>(begin),
              from.begin() + static_cast<std::ptrdiff_t>(end));
}

struct Segment {
    std::size_t directory_entry;  // where its offset and length are kept
    std::optional<std::size_t> offset;
    std::size_t length;
};

struct Layout {
    std::size_t type_info_count;
    Segment segments[kSegmentCount];
    std::size_t aux_begin;  // the member records start after the last segment
};

std::string parse_layout(const Bytes& file, Layout& layout) {
    if (file.size() < kHeaderSize || read32(file, 0) != kMagic ||
        read32(file, 4) != kMagicVersion) {
        return "not an MSFT type library";
    }
    layout.type_info_count = read32(file, kTypeInfoCountField);
    std::size_t directory = kHeaderSize + 4 * layout.type_info_count;
    if ((read32(file, kVarFlagsField) & kHelpDllFlag) != 0) directory += 4;
    if (directory + kSegmentCount * kSegmentEntrySize > file.size()) {
        return "segment directory past the end of the file";
    }
    layout.aux_begin = directory + kSegmentCount * kSegmentEntrySize;
    for (int i = 0; i < kSegmentCount; ++i) {
        Segment& segment = layout.segments[i];
        segment.directory_entry = directory + static_cast<std::size_t>(i) * kSegmentEntrySize;
        const auto offset = static_cast<std::int32_t>(read32(file, segment.directory_entry));
        segment.length = read32(file, segment.directory_entry + 4);
        if (offset < 0) continue;
        segment.offset = static_cast<std::size_t>(offset);
        if (*segment.offset + segment.length > file.size())
            return "segment past the end of the file";
        if (*segment.offset + segment.length > layout.aux_begin) {
            layout.aux_begin = *segment.offset + segment.length;
        }
    }
    const Segment& types = layout.segments[kTypeInfoSegment];
    if (!types.offset || types.length != layout.type_info_count * kTypeInfoSize) {
        return "type-info table does not match the type-info count";
    }
    if (!layout.segments[kStringSegment].offset) return "no string table";
    return {};
}

// The string table: a 16-bit length, the bytes, padding to a multiple of four
// and at least eight bytes. Strings are shared, so an existing one is reused.
class StringTable {
public:
    StringTable(const Bytes& file, const Segment& segment)
        : bytes_(file.begin() + static_cast<std::ptrdiff_t>(*segment.offset),
                 file.begin() + static_cast<std::ptrdiff_t>(*segment.offset + segment.length)),
          original_size_(segment.length) {}

    std::string index() {
        std::size_t at = 0;
        while (at < bytes_.size()) {
            if (at + 2 > bytes_.size()) return "string table ends inside a length";
            const std::size_t length = read16(bytes_, at);
            if (at + 2 + length > bytes_.size()) return "string past the end of the string table";
            offsets_.emplace(
                std::string(bytes_.begin() + static_cast<std::ptrdiff_t>(at + 2),
                            bytes_.begin() + static_cast<std::ptrdiff_t>(at + 2 + length)),
                at);
            at += entry_size(length);
        }
        return {};
    }

    std::optional<std::uint32_t> offset_of(const std::string& text) {
        if (text.empty() || text.size() > 0x7fff) return std::nullopt;
        const auto found = offsets_.find(text);
        if (found != offsets_.end()) return static_cast<std::uint32_t>(found->second);
        const std::size_t at = bytes_.size();
        bytes_.resize(at + entry_size(text.size()), 0x57);
        bytes_[at] = static_cast<unsigned char>(text.size());
        bytes_[at + 1] = static_cast<unsigned char>(text.size() >> 8);
        for (std::size_t i = 0; i < text.size(); ++i) {
            bytes_[at + 2 + i] = static_cast<unsigned char>(text[i]);
        }
        offsets_.emplace(text, at);
        return static_cast<std::uint32_t>(at);
    }

    std::size_t growth() const { return bytes_.size() - original_size_; }
    const Bytes& bytes() const { return bytes_; }
    std::size_t original_size() const { return original_size_; }

private:
    static std::size_t entry_size(std::size_t length) {
        const std::size_t padded = (length + 2 + 3) & ~std::size_t{3};
        return padded < 8 ? 8 : padded;
    }

    Bytes bytes_;
    std::size_t original_size_;
    std::map<std::string, std::size_t> offsets_;
};

// One type info's member block: the size of its records, the records, then a
// member id, a name offset and a record offset for every member.
struct Block {
    std::size_t begin;
    std::size_t funcs;
    std::size_t vars;
    std::size_t records_size;
    std::size_t size() const { return 4 + records_size + 12 * (funcs + vars); }
    std::size_t records() const { return begin + 4; }
    std::size_t offsets() const { return begin + 4 + records_size + 8 * (funcs + vars); }
};

// Copies one function record with its entry field set, adding the optional
// fields before it where the record stops short of it.
std::string copy_function_record(const Bytes& file, std::size_t at, std::size_t end,
                                 std::uint32_t entry, Bytes& out) {
    if (at + kFuncFixedSize > end) return "function record past its block";
    const std::uint32_t info = read32(file, at);
    const std::size_t size = info & 0xffff;
    if (size < kFuncFixedSize || at + size > end) return "function record of a bad size";
    const std::uint32_t flags = read32(file, at + kFuncFlagsField);
    const std::size_t args = read16(file, at + kFuncArgCountField);
    const std::size_t arg_bytes =
        args * kParamInfoSize + ((flags & kHasParamDefaults) != 0 ? args * 4 : 0);
    if (kFuncFixedSize + arg_bytes > size || (size - kFuncFixedSize - arg_bytes) % 4 != 0) {
        return "function record whose parameters do not fit";
    }
    const std::size_t optional = (size - kFuncFixedSize - arg_bytes) / 4;
    const std::size_t kept = optional > kEntryOptionalIndex ? optional : kEntryOptionalIndex + 1;
    const std::size_t new_size = kFuncFixedSize + 4 * kept + arg_bytes;

    const std::size_t record = out.size();
    append_range(out, file, at, at + kFuncFixedSize);
    const std::int32_t defaults[] = {kNoHelpContext, kNoString};
    for (std::size_t i = 0; i < kept; ++i) {
        if (i == kEntryOptionalIndex) {
            append32(out, entry);
        } else if (i < optional) {
            append32(out, read32(file, at + kFuncFixedSize + 4 * i));
        } else {
            append32(out, static_cast<std::uint32_t>(defaults[i]));
        }
    }
    append_range(out, file, at + kFuncFixedSize + 4 * optional, at + size);
    write32(out, record, (info & 0xffff0000u) | static_cast<std::uint32_t>(new_size));
    write32(out, record + kFuncFlagsField, flags & ~kEntryIsOrdinal);
    return {};
}

std::string copy_module_block(const Bytes& file, const Block& block,
                              const std::vector<std::uint32_t>& entries, Bytes& out) {
    if (entries.size() != block.funcs) return "entry count differs from the module's functions";
    const std::size_t records_end = block.records() + block.records_size;
    const std::size_t size_field = out.size();
    append32(out, 0);
    const std::size_t new_records = out.size();

    std::vector<std::uint32_t> func_offsets;
    std::size_t at = block.records();
    for (std::size_t i = 0; i < block.funcs; ++i) {
        if (read32(file, block.offsets() + 4 * i) != at - block.records()) {
            return "function records out of order";
        }
        func_offsets.push_back(static_cast<std::uint32_t>(out.size() - new_records));
        const std::size_t size = read32(file, at) & 0xffff;
        if (std::string error = copy_function_record(file, at, records_end, entries[i], out);
            !error.empty()) {
            return error;
        }
        at += size;
    }
    const std::size_t growth = (out.size() - new_records) - (at - block.records());
    append_range(out, file, at, records_end);  // the variable records, unchanged
    write32(out, size_field, static_cast<std::uint32_t>(out.size() - new_records));

    const std::size_t members = block.funcs + block.vars;
    append_range(out, file, records_end, records_end + 8 * members);  // ids and names
    for (std::size_t i = 0; i < members; ++i) {
        const std::uint32_t old_offset = read32(file, block.offsets() + 4 * i);
        append32(out, i < block.funcs ? func_offsets[i]
                                      : old_offset + static_cast<std::uint32_t>(growth));
    }
    return {};
}

}  // namespace

std::string add_dll_entries(std::vector<unsigned char>& file,
                            const std::vector<ModuleEntries>& modules) {
    Layout layout{};
    if (std::string error = parse_layout(file, layout); !error.empty()) return error;
    const Segment& string_segment = layout.segments[kStringSegment];
    StringTable strings(file, string_segment);
    if (std::string error = strings.index(); !error.empty()) return error;

    if (layout.segments[0].directory_entry >= *string_segment.offset) {
        return "segment directory after the string table";
    }
    const std::size_t type_infos = *layout.segments[kTypeInfoSegment].offset;
    std::map<std::size_t, std::vector<std::uint32_t>> entries_of;  // by type-info index
    std::map<std::size_t, std::uint32_t> dll_of;
    for (const ModuleEntries& module : modules) {
        const auto index = static_cast<std::size_t>(module.type_info_index);
        if (module.type_info_index < 0 || index >= layout.type_info_count) {
            return "no type info " + std::to_string(module.type_info_index);
        }
        if ((read32(file, type_infos + index * kTypeInfoSize + kTypeKindField) & 0xf) !=
            kTypeKindModule) {
            return "type info " + std::to_string(index) + " is not a module";
        }
        const auto dll = strings.offset_of(module.dll_name);
        if (!dll) return "unusable DLL name";
        dll_of[index] = *dll;
        for (const std::string& entry : module.entries) {
            const auto offset = strings.offset_of(entry);
            if (!offset) return "unusable entry name";
            entries_of[index].push_back(*offset);
        }
    }

    // Everything after the string table moves by its growth: the later
    // segments and the member blocks.
    const std::size_t string_end = *string_segment.offset + string_segment.length;
    const std::size_t shift = strings.growth();
    const auto moved = [&](std::size_t at) { return at >= string_end ? at + shift : at; };
    if (type_infos >= *string_segment.offset && type_infos < string_end) {
        return "type-info table inside the string table";
    }

    Bytes aux;
    std::vector<std::uint32_t> mem_offsets;
    std::size_t at = layout.aux_begin;
    for (std::size_t i = 0; i < layout.type_info_count; ++i) {
        const std::size_t record = type_infos + i * kTypeInfoSize;
        const std::uint32_t elements = read32(file, record + kElementCountField);
        const Block block{.begin = read32(file, record + kMemOffsetField),
                          .funcs = elements & 0xffff,
                          .vars = elements >> 16,
                          .records_size = 0};
        mem_offsets.push_back(static_cast<std::uint32_t>(layout.aux_begin + shift + aux.size()));
        const auto entries = entries_of.find(i);
        if (block.funcs + block.vars == 0) {
            if (entries != entries_of.end() && !entries->second.empty()) {
                return "module " + std::to_string(i) + " has no functions";
            }
            continue;
        }
        if (block.begin != at || at + 4 > file.size()) return "member blocks out of order";
        Block sized = block;
        sized.records_size = read32(file, at);
        if (at + sized.size() > file.size()) return "member block past the end of the file";
        if (entries != entries_of.end()) {
            if (std::string error = copy_module_block(file, sized, entries->second, aux);
                !error.empty()) {
                return error;
            }
        } else {
            append_range(aux, file, at, at + sized.size());
        }
        at += sized.size();
    }
    if (at != file.size()) return "bytes after the last member block";

    Bytes patched;
    patched.reserve(string_end + shift + (layout.aux_begin - string_end) + aux.size());
    append_range(patched, file, 0, string_end);
    append_range(patched, strings.bytes(), strings.original_size(), strings.bytes().size());
    append_range(patched, file, string_end, layout.aux_begin);
    patched.insert(patched.end(), aux.begin(), aux.end());

    for (const Segment& segment : layout.segments) {
        if (!segment.offset) continue;
        write32(patched, segment.directory_entry,
                static_cast<std::uint32_t>(moved(*segment.offset)));
    }
    write32(patched, string_segment.directory_entry + 4,
            static_cast<std::uint32_t>(strings.bytes().size()));
    for (std::size_t i = 0; i < layout.type_info_count; ++i) {
        const std::size_t record = moved(type_infos) + i * kTypeInfoSize;
        write32(patched, record + kMemOffsetField, mem_offsets[i]);
        if (const auto dll = dll_of.find(i); dll != dll_of.end()) {
            write32(patched, record + kDllNameField, dll->second);
        }
    }
    file.swap(patched);
    return {};
}

}  // namespace tovrin::typelib
