#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "output/new_file.h"

namespace tovrin::cli {

bool write_new_file(const std::string& path, const std::string& text) {
    // O_EXCL: an existing name, a symbolic link above all, is refused rather
    // than followed.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    std::size_t written = 0;
    while (written < text.size()) {
        ssize_t sent = ::write(fd, text.data() + written, text.size() - written);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) break;
        written += static_cast<std::size_t>(sent);
    }
    const bool closed = ::close(fd) == 0;
    if (written == text.size() && closed) return true;
    ::unlink(path.c_str());
    return false;
}

}  // namespace tovrin::cli
