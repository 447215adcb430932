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

#include "meter/meter.h"
#include "serial/serial_line.h"

namespace tovrin::sim {

namespace {

// The serving thread looks up at least this often, so that a changed time
// scale, a clock advance or a reset takes effect and meter events are met.
constexpr std::chrono::milliseconds kServeSlice{10};
// How long a reply may wait for room on the line before it is dropped.
constexpr int kSendWaitMilliseconds = 100;
constexpr std::size_t kReadChunk = 4096;

std::string system_error(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

bool set_nonblocking(int fd) {
    int flags = fcntl(fd, F_GETFL);
    return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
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
    std::unique_ptr<SerialLine> line =
        make_line(options.meters, options.block_check, options.time_scale, error);
    if (!line) return false;

    int wake[2] = {-1, -1};
    std::string path;
    if (!open_pty(path, error)) return false;
    {
        std::lock_guard<std::mutex> lock(path_mutex_);
        device_path_ = path;
    }
    if (pipe(wake) != 0) {
        error = system_error("cannot make the serving thread's wake-up pipe");
        close_descriptors();
        return false;
    }
    wake_read_ = wake[0];
    wake_write_ = wake[1];
    fcntl(wake_read_, F_SETFD, FD_CLOEXEC);
    fcntl(wake_write_, F_SETFD, FD_CLOEXEC);
    if (!options.link_path.empty() && !make_link(options.link_path, path, error)) {
        close_descriptors();
        return false;
    }

    options_ = options;
    take_line(std::move(line), options.time_scale);
    thread_ = std::thread(&PtyServer::serve, this);
    return true;
}

bool PtyServer::open_pty(std::string& path, std::string& error) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
        error = system_error("cannot make a pseudo-terminal");
        close_line();
        return false;
    }
    const char* name = ptsname(master_);
    path = name != nullptr ? name : "";
    slave_ = path.empty() ? -1 : ::open(path.c_str(), O_RDWR | O_NOCTTY);
    termios raw{};
    if (slave_ < 0 || tcgetattr(slave_, &raw) != 0) {
        error = system_error("cannot open the pseudo-terminal's slave side");
        close_line();
        return false;
    }
    // Raw from the start: no echo of our replies back to us, no line
    // editing, before any program has set the port up.
    cfmakeraw(&raw);
    if (tcsetattr(slave_, TCSANOW, &raw) != 0 || !set_nonblocking(master_)) {
        error = system_error("cannot set the pseudo-terminal up");
        close_line();
        return false;
    }
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    fcntl(slave_, F_SETFD, FD_CLOEXEC);
    return true;
}

std::string PtyServer::device_path() const {
    std::lock_guard<std::mutex> lock(path_mutex_);
    return device_path_;
}

// Closing the master side hangs the line up for every program that has
// the slave side open: their reads see the hang-up, their writes fail. The
// meters go on behind a new pty, as behind a cable plugged in again.
// The path is held throughout, so that whoever saw the hang-up and asks
// for the path gets the new one.
void PtyServer::hang_up() {
    std::lock_guard<std::mutex> lock(path_mutex_);
    close_line();
    std::string path;
    std::string error;
    if (!open_pty(path, error)) return;  // the line stays down
    if (!options_.link_path.empty()) {
        remove_link(options_.link_path, device_path_);
        make_link(options_.link_path, path, error);
    }
    device_path_ = path;
}

void PtyServer::stop() {
    if (thread_.joinable()) {
        char wake = 1;
        while (::write(wake_write_, &wake, 1) < 0 && errno == EINTR) {
        }
        thread_.join();
    }
    std::string path = device_path();
    if (!options_.link_path.empty() && !path.empty()) remove_link(options_.link_path, path);
    close_descriptors();
}

void PtyServer::close_line() {
    for (int* fd : {&master_, &slave_}) {
        if (*fd >= 0) ::close(*fd);
        *fd = -1;
    }
}

void PtyServer::close_descriptors() {
    close_line();
    for (int* fd : {&wake_read_, &wake_write_}) {
        if (*fd >= 0) ::close(*fd);
        *fd = -1;
    }
}

void PtyServer::serve() {
    char chunk[kReadChunk];
    for (;;) {
        int timeout_ms = static_cast<int>(serve_due(kServeSlice).count());
        pollfd watched[2] = {{.fd = master_, .events = POLLIN, .revents = 0},
                             {.fd = wake_read_, .events = POLLIN, .revents = 0}};
        int ready = poll(watched, 2, timeout_ms);
        if (ready < 0 && errno != EINTR) return;
        if (ready <= 0) continue;
        if (watched[1].revents != 0) return;
        if ((watched[0].revents & POLLIN) != 0) {
            ssize_t got = ::read(master_, chunk, sizeof chunk);
            if (got > 0) serve_bytes(std::string_view(chunk, static_cast<std::size_t>(got)));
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

}  // namespace tovrin::sim
