/*
 * Picks the advice for a GPIB open that failed by looking for a trace of the library in the
 * driver's detail, and ends it with the way round through the simulated meter. The texts are
 * chosen at build time, for Windows or for other systems.
 */
#include "output/gpib_open_hint.h"

namespace tovrin::cli {

namespace {

// The board's set-up, where the system keeps it.
#if defined(_WIN32)
constexpr const char* kBoardSetUp =
    "the NI-488.2 library loaded, but it has no usable board: check the board and its driver "
    "in the library's configuration program";
constexpr const char* kLibraryMissing =
    "is the NI-488.2 library (ni4882.dll or gpib-32.dll) installed? `tovrin info` tells which "
    "library is missing";
#else
constexpr const char* kBoardSetUp =
    "the NI-488.2 library loaded, but it has no usable board: check the board's set-up: its "
    "device file (/dev/gpib0), its kernel driver (lsmod | grep gpib), gpib_config and the "
    "configuration file (/etc/gpib.conf)";
constexpr const char* kLibraryMissing =
    "is the NI-488.2 library (libgpib.so.0) installed? `tovrin info` tells which library is "
    "missing";
#endif

}  // namespace

std::string gpib_open_hint(const std::string& detail) {
    // An empty detail holds no "ibdev(", so it gets the missing-library text.
    const bool library_loaded = detail.find("ibdev(") != std::string::npos;
    return std::string(library_loaded ? kBoardSetUp : kLibraryMissing) +
           "; --sim uses the simulated meter";
}

}  // namespace tovrin::cli
