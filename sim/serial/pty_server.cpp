#include "serial/pty_server.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "model/meter.h"
#include "serial/serial_line.h"

namespace tovrin::sim {

namespace {

// The serving thread looks up at least this often, so that a changed time
// scale, a clock advance or a reset takes effect and meter events are met.
constexpr std::chrono::milliseconds kServeSlice{10};
// How long a reply may wait for room on the line before it is dropped.
constexpr int kSendWaitMilliseconds = 100;
constexpr std::size_t kReadChunk = 4096;

constexpr double kShortestInterval = 1e-3;
constexpr double kLongestInterval = 3600.0;
constexpr double kAbsoluteZeroCelsius = -273.15;

std::string system_error(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

bool set_nonblocking(int fd) {
    int flags = fcntl(fd, F_GETFL);
    return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

bool valid_law(const CoolingLaw& law) {
    return std::isfinite(law.hot_resistance_ohm) && law.hot_resistance_ohm >= 0.0 &&
           std::isfinite(law.time_constant_s) && law.time_constant_s > 0.0 &&
           law.sample_interval_s >= kShortestInterval && law.sample_interval_s <= kLongestInterval;
}

void restore_cooling_law(Meter& meter) {
    if (auto* cooling = meter.find_module<CoolingModule>()) cooling->set_law(CoolingLaw{});
}

// Replaces a symbolic link at path (never another kind of file) by one to target.
bool make_link(const std::string& path, const std::string& target, std::string& error) {
    struct stat existing {};
    if (lstat(path.c_str(), &existing) == 0) {
        if (!S_ISLNK(existing.st_mode)) {
            error = path + " exists and is no symbolic link";
            return false;
        }
        if (unlink(path.c_str()) != 0) {
            error = system_error(("cannot replace " + path).c_str());
            return false;
        }
    }
    if (symlink(target.c_str(), path.c_str()) != 0) {
        error = system_error(("cannot link " + path).c_str());
        return false;
    }
    return true;
}

// Removes the link at path if it still points to target.
void remove_link(const std::string& path, const std::string& target) {
    char pointed[4096];
    ssize_t length = readlink(path.c_str(), pointed, sizeof pointed - 1);
    if (length < 0) return;
    if (std::string(pointed, static_cast<std::size_t>(length)) == target) unlink(path.c_str());
}

}  // namespace

PtyServer::PtyServer() = default;

PtyServer::~PtyServer() {
    stop();
}

bool PtyServer::start(const PtyServerOptions& options, std::string& error) {
    if (running()) {
        error = "the server is already running";
        return false;
    }
    if (!std::isfinite(options.time_scale) || options.time_scale <= 0.0) {
        error = "the time scale must be above 0";
        return false;
    }
    std::unique_ptr<SerialLine> line;
    try {
        line = std::make_unique<SerialLine>(options.meters, options.block_check);
    } catch (const std::invalid_argument& bad) {
        error = bad.what();
        return false;
    }

    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
        error = system_error("cannot make a pseudo-terminal");
        close_descriptors();
        return false;
    }
    const char* name = ptsname(master_);
    device_path_ = name != nullptr ? name : "";
    slave_ = device_path_.empty() ? -1 : ::open(device_path_.c_str(), O_RDWR | O_NOCTTY);
    termios raw{};
    if (slave_ < 0 || tcgetattr(slave_, &raw) != 0) {
        error = system_error("cannot open the pseudo-terminal's slave side");
        close_descriptors();
        return false;
    }
    // Raw from the start: no echo of our replies back to us, no line
    // editing, before any program has set the port up.
    cfmakeraw(&raw);
    int wake[2] = {-1, -1};
    if (tcsetattr(slave_, TCSANOW, &raw) != 0 || !set_nonblocking(master_) || pipe(wake) != 0) {
        error = system_error("cannot set the pseudo-terminal up");
        close_descriptors();
        return false;
    }
    wake_read_ = wake[0];
    wake_write_ = wake[1];
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    fcntl(slave_, F_SETFD, FD_CLOEXEC);
    fcntl(wake_read_, F_SETFD, FD_CLOEXEC);
    fcntl(wake_write_, F_SETFD, FD_CLOEXEC);
    if (!options.link_path.empty() && !make_link(options.link_path, device_path_, error)) {
        close_descriptors();
        return false;
    }

    options_ = options;
    line_ = std::move(line);
    clock_.reset();
    clock_.set_scale(options.time_scale);
    thread_ = std::thread(&PtyServer::serve, this);
    return true;
}

void PtyServer::stop() {
    if (thread_.joinable()) {
        char wake = 1;
        while (::write(wake_write_, &wake, 1) < 0 && errno == EINTR) {
        }
        thread_.join();
    }
    if (!options_.link_path.empty() && !device_path_.empty()) {
        remove_link(options_.link_path, device_path_);
    }
    close_descriptors();
}

void PtyServer::close_descriptors() {
    for (int* fd : {&master_, &slave_, &wake_read_, &wake_write_}) {
        if (*fd >= 0) ::close(*fd);
        *fd = -1;
    }
}

void PtyServer::serve() {
    char chunk[kReadChunk];
    for (;;) {
        int timeout_ms = 0;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            send(line_->tick(clock_.now()));
            auto now = SimClock::RealClock::now();
            auto wake = std::min(now + kServeSlice, clock_.real_time_at(line_->next_event_time()));
            auto wait = std::chrono::duration_cast<std::chrono::microseconds>(wake - now);
            // Rounded up, so that the event is due when we look.
            timeout_ms = static_cast<int>((std::max<long long>(wait.count(), 0) + 999) / 1000);
        }
        pollfd watched[2] = {{.fd = master_, .events = POLLIN, .revents = 0},
                             {.fd = wake_read_, .events = POLLIN, .revents = 0}};
        int ready = poll(watched, 2, timeout_ms);
        if (ready < 0 && errno != EINTR) return;
        if (ready <= 0) continue;
        if (watched[1].revents != 0) return;
        if ((watched[0].revents & POLLIN) != 0) {
            ssize_t got = ::read(master_, chunk, sizeof chunk);
            if (got > 0) {
                std::lock_guard<std::mutex> lock(mutex_);
                send(line_->receive(std::string_view(chunk, static_cast<std::size_t>(got)),
                                    clock_.now()));
            }
        } else if (watched[0].revents != 0) {
            // Cannot happen while we hold the slave side; do not spin if it does.
            std::this_thread::sleep_for(kServeSlice);
        }
    }
}

void PtyServer::send(const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        ssize_t written = ::write(master_, bytes.data() + sent, bytes.size() - sent);
        if (written > 0) {
            sent += static_cast<std::size_t>(written);
            continue;
        }
        if (written < 0 && errno == EINTR) continue;
        if (written < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return;
        pollfd room{.fd = master_, .events = POLLOUT, .revents = 0};
        if (poll(&room, 1, kSendWaitMilliseconds) <= 0) return;
    }
}

void PtyServer::reset() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!line_) return;
    line_->power_on();
    for (LineMeter& each : line_->meters()) restore_cooling_law(*each.meter);
    clock_.reset();
    clock_.set_scale(options_.time_scale);
}

bool PtyServer::with_meters(MeterChoice meter, const std::function<void(Meter&)>& action) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!line_) return false;
    double now = clock_.now();
    if (meter) {
        LineMeter* chosen = line_->find(*meter);
        if (chosen == nullptr) return false;
        chosen->meter->advance_to(now);
        action(*chosen->meter);
        return true;
    }
    for (LineMeter& each : line_->meters()) {
        each.meter->advance_to(now);
        action(*each.meter);
    }
    return true;
}

bool PtyServer::set_resistance(MeterChoice meter, double ohm) {
    if (!std::isfinite(ohm) || ohm < 0.0) return false;
    return with_meters(meter, [ohm](Meter& m) { m.test_object().resistance_ohm = ohm; });
}

bool PtyServer::set_temperature(MeterChoice meter, double celsius) {
    if (!std::isfinite(celsius) || celsius < kAbsoluteZeroCelsius) return false;
    return with_meters(meter,
                       [celsius](Meter& m) { m.test_object().temperature_celsius = celsius; });
}

bool PtyServer::set_noise(MeterChoice meter, double relative, std::uint32_t seed) {
    if (!std::isfinite(relative) || relative < 0.0) return false;
    return with_meters(meter,
                       [relative, seed](Meter& m) { m.test_object().set_noise(relative, seed); });
}

bool PtyServer::set_cooling_law(MeterChoice meter, const CoolingLaw& law) {
    if (!valid_law(law)) return false;
    return with_meters(meter, [law](Meter& m) {
        if (auto* cooling = m.find_module<CoolingModule>()) cooling->set_law(law);
    });
}

bool PtyServer::set_time_scale(double simulated_seconds_per_second) {
    if (!std::isfinite(simulated_seconds_per_second) || simulated_seconds_per_second <= 0.0) {
        return false;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    if (!line_) return false;
    // What ran so far ran at the old pace.
    send(line_->tick(clock_.now()));
    clock_.set_scale(simulated_seconds_per_second);
    return true;
}

bool PtyServer::advance_clock(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0.0) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    if (!line_) return false;
    clock_.advance(seconds);
    return true;
}

double PtyServer::time() {
    std::lock_guard<std::mutex> lock(mutex_);
    return clock_.now();
}

void PtyServer::set_block_check(bool on) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (line_) line_->set_block_check(on);
}

bool PtyServer::inject_fault(MeterChoice meter, SerialFault fault, int count, int skip) {
    if (count < 0 || skip < 0) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    if (!line_) return false;
    if (!meter) {
        line_->faults().inject(fault, skip, count);
        return true;
    }
    LineMeter* chosen = line_->find(*meter);
    if (chosen == nullptr) return false;
    chosen->faults.inject(fault, skip, count);
    return true;
}

std::vector<std::string> PtyServer::received(const MeterAddress& meter) {
    std::vector<std::string> messages;
    with_meters(meter, [&messages](Meter& m) {
        const MessageLog& log = m.message_log();
        for (std::size_t index = 0; index < log.count(); ++index) {
            if (const std::string* message = log.message(index)) messages.push_back(*message);
        }
    });
    return messages;
}

LineCounts PtyServer::counts(const MeterAddress& meter) {
    std::lock_guard<std::mutex> lock(mutex_);
    LineMeter* chosen = line_ ? line_->find(meter) : nullptr;
    return chosen != nullptr ? chosen->counts : LineCounts{};
}

int PtyServer::cooling_record_count(const MeterAddress& meter) {
    int count = -1;
    with_meters(meter, [&count](Meter& m) {
        if (auto* cooling = m.find_module<CoolingModule>()) {
            count = static_cast<int>(cooling->record_count());
        }
    });
    return count;
}

}  // namespace tovrin::sim
