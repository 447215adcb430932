/*
 * Decides what the simulated meter replies to a query and to a serial poll. Both kinds of reply
 * draw their choice through choose(), from the back of the attached input, while the call
 * arguments are taken from the front. The choice leads either to raw bytes or, by its remainder,
 * to an entry of a fixed list. The bus and port fakes add the framing, so the records built here
 * carry no line end.
 */
#include "args/meter_answers.h"

#include <iterator>

namespace tovrin::fuzz {

namespace {

constexpr std::uint8_t kRawChoice = 0xFF;

struct PlausibleAnswers {
    const char* query;
    // Whether the answer is a cooling curve, one record per ",".
    bool records;
    std::vector<const char*> answers;
};

// With no input left the choice is 0, so the first answer of a row must be one that lets the
// driver finish; variants belong after it. No list may be empty, because the choice is taken
// modulo its size.
const PlausibleAnswers kPlausible[] = {
    {"*IDN?", false, {"TOVRIN,SIMULATED METER,0,1.0"}},
    {"*ESR?", false, {"0", "8", "16", "+24", "-1"}},
    {":STAT:OPER:EVEN?", false, {"512", "16", "0", "528", "99999999999"}},
    {":FETCH?", false, {"1.234567E-03OHM", "-9.9E+37OHM", "2.5E+00", "OHM", ""}},
    {"SYST:ERR?", false, {"0,\"No error\"", "-221,\"Settings conflict\"", "20,\"Overrange\""}},
    {":SENS:CORR:TCOM:MAN?", false, {"23.5CEL", "-70.0CEL", "nan"}},
    {":SORT:COMP:DATA?", false, {"1,2,3,4", "5,6", "1,2,3,4,5,6,7"}},
    {":SORT:BINN:DATA?", false, {"1,2,3,4,5,6,7,8,9,10", "1,2,3,4,5,6,7,8,9,10,11,12"}},
    {"CCUR:CRES?", false, {"1.000E-01OHM", "1.0E-01MOHM"}},
    {"CCUR:BTEM?", false, {"22.0CEL"}},
    {"CCUR:ETEM?", false, {"85.5CEL"}},
    {"CCUR:DATA?", true, {"0.1S 1.0E-01OHM,0.2S 1.1E-01OHM,0.3S 1.2E-01OHM", "", "0.1S"}},
};

std::string_view without_line_feed(std::string_view message) {
    if (!message.empty() && message.back() == '\n') message.remove_suffix(1);
    return message;
}

// An empty text gives no records, an empty field between commas is kept, and a comma at the end
// adds nothing: "a,,b" gives three records, "a," gives one.
std::vector<std::string> split_records(const std::string& text) {
    std::vector<std::string> records;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        records.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return records;
}

}  // namespace

bool MeterAnswers::is_query(std::string_view message) {
    message = without_line_feed(message);
    return !message.empty() && message.back() == '?';
}

std::uint8_t MeterAnswers::choose(std::string& raw) {
    std::uint8_t choice = 0;
    if (input_ == nullptr || !input_->take_back(choice)) return 0;
    if (choice != kRawChoice) return choice;
    // The input may run out before the length is reached: a length byte of 5 with two bytes left
    // gives two raw bytes. A length of 0 gives an empty raw answer.
    for (std::uint8_t length = input_->back_byte(); length > 0 && !input_->spent(); --length) {
        raw += static_cast<char>(input_->back_byte());
    }
    return choice;
}

MeterAnswer MeterAnswers::answer(std::string_view message) {
    MeterAnswer answer;
    // Drawn before the query is looked up, so an unknown query uses up input just as a known one
    // does.
    const std::uint8_t choice = choose(answer.raw_bytes);
    if (choice == kRawChoice) {
        answer.raw = true;
        return answer;
    }
    const std::string_view query = without_line_feed(message);
    for (const PlausibleAnswers& entry : kPlausible) {
        if (query != entry.query) continue;
        // For "*ESR?" with its five answers, a choice of 7 gives 7 % 5 = 2 and so "16".
        const std::string text = entry.answers[choice % entry.answers.size()];
        if (entry.records) {
            answer.records = split_records(text);
        } else {
            answer.records.push_back(text);
        }
        return answer;
    }
    // A query the meter does not know: an empty answer.
    answer.records.emplace_back();
    return answer;
}

std::uint8_t MeterAnswers::status_byte() {
    constexpr std::uint8_t kStatusBytes[] = {0xC0, 0x60, 0xE0, 0x40, 0x00, 0x80};
    std::string raw;
    const std::uint8_t choice = choose(raw);
    // All the raw bytes are taken from the input but the first alone becomes the status; with none
    // the status is 0.
    if (choice == kRawChoice) return raw.empty() ? 0 : static_cast<std::uint8_t>(raw[0]);
    return kStatusBytes[choice % std::size(kStatusBytes)];
}

}  // namespace tovrin::fuzz
