// Finding and loading the simulated meter's GPIB front on POSIX: in ../lib
// beside this executable, opened with dlopen.
#include <dlfcn.h>
#include <unistd.h>

#include <string>

#include "connection/program_folder.h"
#include "connection/sim_control.h"

namespace tovrin::cli {

std::string simulated_gpib_library_path() {
    std::string bin_dir = program_folder();
    // Drops the last folder, so /opt/tovrin/bin gives /opt/tovrin. Without a slash the whole text
    // is kept, as find_last_of() then returns npos.
    std::string prefix = bin_dir.substr(0, bin_dir.find_last_of('/'));
    for (const char* libdir : {"/lib/", "/lib64/", "/lib/x86_64-linux-gnu/"}) {
        std::string candidate = prefix + libdir + "libtovrin_simgpib.so";
        // The first readable file wins, so /lib/ goes before /lib64/.
        if (access(candidate.c_str(), R_OK) == 0) return candidate;
    }
    // None was readable: a path is returned all the same, so that the error from load() can name
    // it.
    return prefix + "/lib/libtovrin_simgpib.so";
}

bool SimControl::load(const std::string& path, int address, std::string& error) {
    // RTLD_NOW makes an unresolved function fail here and not at a later call; RTLD_LOCAL keeps
    // the library's symbols out of the global scope.
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
        // dlerror() can return null, which must not be appended to a string.
        const char* reason = dlerror();
        error = "cannot load the simulated meter " + path + ": " + (reason ? reason : "?");
        return false;
    }
    LibraryFunctions functions{
        .set_resistance =
            reinterpret_cast<int (*)(int, double)>(dlsym(handle_, "tovrin_sim_set_resistance")),
        .set_temperature =
            reinterpret_cast<int (*)(int, double)>(dlsym(handle_, "tovrin_sim_set_temperature")),
        .set_time_scale =
            reinterpret_cast<int (*)(double)>(dlsym(handle_, "tovrin_sim_set_time_scale")),
        .message_count = reinterpret_cast<int (*)(int)>(dlsym(handle_, "tovrin_sim_message_count")),
        .message =
            reinterpret_cast<int (*)(int, int, char*, int)>(dlsym(handle_, "tovrin_sim_message")),
        .set_present =
            reinterpret_cast<int (*)(int, int)>(dlsym(handle_, "tovrin_sim_set_present")),
    };
    // An absent export is null here, and bind_library() decides whether that is an error. The
    // handle stays open because the bound lambdas call into the library.
    return bind_library(functions, address, path, error);
}

}  // namespace tovrin::cli
