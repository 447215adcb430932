#include "core/status_message.h"

#include <cstdlib>

#include "core/text_writer.h"
#include "tovrin_status_texts.h"

namespace tovrin::core {

namespace {

using api::StatusRange;

// The number a code of the range stands for: "-3" is argument check 3,
// "310" device-dependent error 10.
long long range_number(const StatusRange& range, int status) {
    return std::llabs(static_cast<long long>(status) - range.base);
}

std::string_view ordinal_suffix(long long number) {
    if (number % 100 >= 10 && number % 100 <= 20) return "th";
    constexpr std::string_view kSuffixes[] = {"th", "st", "nd", "rd"};
    return number % 10 <= 3 ? kSuffixes[number % 10] : "th";
}

// The range's text for one code: {n} and {nth} replaced, anything else as is.
void write_each(TextWriter& writer, const StatusRange& range, int status) {
    constexpr std::string_view kNumber = "{n}";
    constexpr std::string_view kOrdinal = "{nth}";
    long long number = range_number(range, status);
    std::string_view each = range.each;
    while (!each.empty()) {
        if (each.substr(0, kOrdinal.size()) == kOrdinal) {
            writer.number(number).text(ordinal_suffix(number));
            each.remove_prefix(kOrdinal.size());
        } else if (each.substr(0, kNumber.size()) == kNumber) {
            writer.number(number);
            each.remove_prefix(kNumber.size());
        } else {
            writer.text(each.substr(0, 1));
            each.remove_prefix(1);
        }
    }
}

// Starts each reading after the first with the joining text.
class Readings {
public:
    explicit Readings(TextWriter& writer) : writer_(writer) {}
    TextWriter& next() {
        if (count_++ > 0) writer_.text(api::kReadingJoin);
        return writer_;
    }

private:
    TextWriter& writer_;
    int count_ = 0;
};

}  // namespace

std::size_t write_status_message(int status, char* out, std::size_t size) {
    TextWriter writer(out, size);
    const api::StatusText* code = api::find_status(status);
    const StatusRange* range = code == nullptr ? api::find_status_range(status) : nullptr;

    writer.number(status);
    if (code != nullptr) {
        writer.text(" ").text(code->short_name);
    } else if (range != nullptr && range->base_short_name != nullptr) {
        writer.text(" ").text(range->base_short_name).text("+").number(range_number(*range, status));
    }
    writer.text(": ");

    Readings readings(writer);
    // EDVR reaches callers as 231, never as 0: success has one reading.
    const api::GpibError* iberr = status != 0 ? api::find_gpib_error(status) : nullptr;
    if (code != nullptr) {
        readings.next().text(code->text);
    } else if (range != nullptr) {
        write_each(readings.next(), *range, status);
    } else if (iberr != nullptr) {
        readings.next().text(api::kGpibReadingPrefix).text(iberr->name);
        writer.text(api::kGpibReadingInfix).text(iberr->text);
    }
    if (const api::ScpiError* scpi = api::find_scpi_error(status)) {
        readings.next().text(api::kScpiReadingPrefix).number(status).text(" ").text(scpi->text);
    } else if (const api::ScpiError* head = api::find_scpi_class(status)) {
        readings.next().text(api::kScpiReadingPrefix).number(status).text(" (");
        writer.text(head->text).text(")");
    } else if (code == nullptr && range == nullptr) {
        readings.next().text(api::kStatusOtherText);
    }
    return writer.finish_cut_at_blank(api::kCutMark);
}

}  // namespace tovrin::core
