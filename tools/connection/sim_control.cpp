/*
 * Turns the plain C control calls of a simulated meter's library into the callables of a Backend,
 * through which the public controls then act. load() looks the functions up and passes them to
 * bind_library(); bind() can install a different backend, and callers see no difference. Before
 * either has succeeded, the setters return false and received() gives an empty list.
 */
#include "connection/sim_control.h"

namespace tovrin::cli {

namespace {

// The GPIB front keeps a message of any length; the tool shows the first
// this many bytes of each.
constexpr int kLongestShownMessage = 4096;

}  // namespace

bool SimControl::bind_library(const LibraryFunctions& functions, int address,
                              const std::string& path, std::string& error) {
    // When one of these five is null nothing is bound and an earlier backend stays in place.
    // set_present may be null: its lambda tests the pointer at each call and returns false.
    if (functions.set_resistance == nullptr || functions.set_temperature == nullptr ||
        functions.set_time_scale == nullptr || functions.message_count == nullptr ||
        functions.message == nullptr) {
        error = path + " has no simulated-meter control interface";
        return false;
    }
    // The lambdas copy the function pointers and the address, since functions may be a local of
    // the caller. The library has to stay loaded for as long as they can be called.
    bind(Backend{
        .set_resistance = [f = functions.set_resistance,
                           address](double ohm) { return f(address, ohm) == 0; },
        .set_temperature = [f = functions.set_temperature,
                            address](double c) { return f(address, c) == 0; },
        .set_time_scale = [f = functions.set_time_scale](double factor) { return f(factor) == 0; },
        .received =
            [count = functions.message_count, message = functions.message, address] {
                std::vector<std::string> messages;
                // Read once, so a message arriving during the loop is left for the next call.
                int total = count(address);
                for (int index = 0; index < total; ++index) {
                    // The extra byte leaves room for a terminator: 4097 bytes for a message of
                    // 4096.
                    std::string text(kLongestShownMessage + 1, '\0');
                    int length =
                        message(address, index, text.data(), static_cast<int>(text.size()));
                    // A length of 12 cuts the buffer to those 12 bytes; a negative one puts a note
                    // in the message's place, which keeps the count and order.
                    if (length >= 0) {
                        text.resize(static_cast<std::size_t>(length));
                    } else {
                        text = "(a message longer than " + std::to_string(kLongestShownMessage) +
                               " bytes)\n";
                    }
                    messages.push_back(std::move(text));
                }
                return messages;
            },
        .set_present = [f = functions.set_present](
                           int at,
                           bool present) { return f != nullptr && f(at, present ? 1 : 0) == 0; },
        .remote = [f = functions.is_remote, address] { return f != nullptr ? f(address) : -1; },
    });
    return true;
}

bool SimControl::set_resistance(double ohm) const {
    // Calling an empty std::function would throw, so a control that is not set is turned into
    // false first.
    return backend_.set_resistance && backend_.set_resistance(ohm);
}

bool SimControl::set_temperature(double celsius) const {
    return backend_.set_temperature && backend_.set_temperature(celsius);
}

bool SimControl::set_time_scale(double factor) const {
    return backend_.set_time_scale && backend_.set_time_scale(factor);
}

bool SimControl::set_present(int address, bool present) const {
    return backend_.set_present && backend_.set_present(address, present);
}

std::optional<bool> SimControl::in_remote() const {
    int state = backend_.remote ? backend_.remote() : -1;
    if (state < 0) return std::nullopt;
    return state == 1;
}

std::vector<std::string> SimControl::received() const {
    return backend_.received ? backend_.received() : std::vector<std::string>{};
}

}  // namespace tovrin::cli
