#include "core/trace_line.h"

#include <string_view>

#include "core/text_writer.h"
#include "tovrin.h"
#include "tovrin_status_texts.h"

namespace tovrin::core {

namespace {

constexpr int kIbstaErr = 0x8000;
// The bytes of a line at most: every kept byte written as a five-character
// name, and the rest of the line well within 400 characters.
static_assert(5 * kTraceDataBytes + 400 <= kTraceLineMax);

struct ByteName {
    unsigned char byte;
    std::string_view text;
};

// The bytes a frame of the block protocol is made of, and the escapes that
// keep a line one line and its bytes unambiguous.
constexpr ByteName kByteNames[] = {
    {STX, "<STX>"}, {ETX, "<ETX>"}, {EOT, "<EOT>"}, {ENQ, "<ENQ>"}, {ACK, "<ACK>"},
    {NAK, "<NAK>"}, {'\n', "\\n"},  {'\r', "\\r"},  {'"', "\\\""},  {'\\', "\\\\"},
};
// Escaped so that a byte in the data never reads as a control byte's name.
constexpr unsigned char kNameOpen = '<';

void write_byte(TextWriter& writer, unsigned char byte) {
    for (const ByteName& name : kByteNames) {
        if (name.byte == byte) {
            writer.text(name.text);
            return;
        }
    }
    if (byte >= 0x20 && byte < 0x7F && byte != kNameOpen) {
        char plain = static_cast<char>(byte);
        writer.text({&plain, 1});
        return;
    }
    constexpr char kDigits[] = "0123456789abcdef";
    const char escaped[] = {'\\', 'x', kDigits[byte >> 4], kDigits[byte & 0x0F]};
    writer.text({escaped, sizeof escaped});
}

void write_time(TextWriter& writer, std::chrono::milliseconds time) {
    long long ms = time.count() < 0 ? 0 : time.count();
    writer.number(ms / 1000).text(".");
    long long fraction = ms % 1000;
    if (fraction < 100) writer.text("0");
    if (fraction < 10) writer.text("0");
    writer.number(fraction);
}

void write_arg(TextWriter& writer, const TraceArg& arg) {
    writer.text(" ").text(arg.label);
    switch (arg.format) {
        case TraceFormat::kDecimal:
            writer.text(" ").number(arg.value);
            break;
        case TraceFormat::kHex:
            writer.text(" ").hex(static_cast<unsigned int>(arg.value));
            break;
        case TraceFormat::kAttached:
            writer.number(arg.value);
            break;
        case TraceFormat::kByte:
            writer.text(" ");
            write_byte(writer, static_cast<unsigned char>(arg.value));
            break;
    }
}

void write_iberr(TextWriter& writer, int error) {
    writer.text(" iberr ");
    if (const api::GpibError* entry = api::find_gpib_error(error)) {
        writer.text(entry->name);
    } else {
        writer.number(error);
    }
}

void write_outcome(TextWriter& writer, const TraceCall& call) {
    switch (call.outcome) {
        case TraceOutcome::kIbsta:
            writer.text("ibsta ").hex(static_cast<unsigned int>(call.status) & 0xFFFFU, 4);
            if ((call.status & kIbstaErr) != 0) write_iberr(writer, call.error);
            writer.text(" ibcntl ").number(call.count);
            break;
        case TraceOutcome::kDescriptor:
            writer.text("ud ").number(call.status);
            if (call.status <= 0) write_iberr(writer, call.error);
            break;
        case TraceOutcome::kPortCode:
            writer.number(call.status);
            if (const api::StatusText* code = call.status < 0 ? api::find_status(call.status)
                                                              : nullptr) {
                writer.text(" ").text(code->short_name);
            }
            break;
    }
}

}  // namespace

std::size_t format_trace_line(const TraceEvent& event, char* out) {
    // One byte more than a line: the writer keeps room for a zero.
    TextWriter writer(out, kTraceLineMax + 1);
    const TraceCall& call = event.call;
    write_time(writer, event.time);
    writer.text(call.bus == TraceBus::kGpib ? " GPIB " : " RS232 ");
    if (call.instrument > 0) {
        writer.number(call.instrument);
    } else {
        writer.text("-");
    }
    writer.text(" ").text(call.name != nullptr ? call.name : "?");
    for (const TraceArg& arg : call.args) {
        if (arg.label != nullptr) write_arg(writer, arg);
    }
    writer.text(": ");
    write_outcome(writer, call);
    if (call.result.label != nullptr) write_arg(writer, call.result);
    if (event.has_data) {
        writer.text(" \"");
        for (std::size_t i = 0; i < event.kept; ++i) write_byte(writer, event.bytes[i]);
        writer.text("\"");
        if (event.data_size > event.kept) {
            writer.text(" (+").number(static_cast<long long>(event.data_size - event.kept));
            writer.text(" bytes)");
        }
    }
    writer.text("\n");
    // Beyond what any call gives; a line that overflowed still ends as one.
    if (writer.overflowed()) out[writer.length() - 1] = '\n';
    return writer.length();
}

std::size_t format_lost_line(unsigned long long lost, char* out) {
    TextWriter writer(out, kTraceLineMax + 1);
    writer.text("... ").number(static_cast<long long>(lost));
    writer.text(lost == 1 ? " event lost\n" : " events lost\n");
    return writer.length();
}

}  // namespace tovrin::core
