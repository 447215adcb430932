// Opening and closing the meter ten thousand times on each bus: GPIB
// against the simulated meter's GPIB front, RS-232 against tovrin-sim on a
// pty. After a warm-up the process must hold no more descriptors than
// before, and (where the figures mean anything) no more memory than a small
// fixed slack: a leak per cycle would show as growth with the cycles.
//
// An RS-232 cycle takes some 10.5 ms, nearly all of it the driver's pause
// after the reply to each text frame; its ten thousand cycles run as eight
// shards of 1250, each its own test with its own tovrin-sim, side by side.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "soak/process_usage.h"
#include "soak/sim_program.h"
#include "tovrin.h"
#include "tovrin_sim.h"

namespace tovrin::soak {
namespace {

constexpr const char* kIdentity = "TOVRIN,SIMULATED METER,0,1.0";
constexpr int kGpibCycles = 10000;
constexpr int kGpibWarmUpCycles = 1000;
constexpr int kSerialShards = 8;
constexpr int kSerialShardCycles = 10000 / kSerialShards;
constexpr int kSerialWarmUpCycles = 100;
// Allocator and page noise after the warm-up (some hundred bytes, no
// pages, measured); a leak of a few bytes a cycle outgrows it.
constexpr long kHeapSlackBytes = 4 * 1024;
constexpr long kResidentSlackBytes = 256 * 1024;
constexpr int kGpibAddress = 5;
constexpr int kT3s = 12;
constexpr double kSerialTimeout = 1.0;
// The GPIB front keeps every message it received; emptied this often, so
// that its log does not count as ours.
constexpr int kSimResetCycles = 1000;

struct SoakLength {
    int cycles;
    int warm_up;
};

void report(const char* bus, SoakLength length, const ProcessUsage& warm, const ProcessUsage& end,
            double seconds) {
    std::printf(
        "%s: %d cycles in %.1f s (%.2f ms a cycle); after %d warm-up cycles %d "
        "descriptors, heap %ld B, resident %ld B; at the end %d descriptors, heap %+ld B, "
        "resident %+ld B%s\n",
        bus, length.cycles, seconds, 1000.0 * seconds / length.cycles, length.warm_up,
        warm.descriptors, warm.heap_bytes, warm.resident_bytes, end.descriptors,
        end.heap_bytes - warm.heap_bytes, end.resident_bytes - warm.resident_bytes,
        kMemoryFiguresMeaningful ? "" : " (memory not checked under AddressSanitizer)");
}

void expect_flat(const ProcessUsage& warm, const ProcessUsage& end) {
    EXPECT_EQ(end.descriptors, warm.descriptors);
    if (!kMemoryFiguresMeaningful) return;
    EXPECT_LE(end.heap_bytes - warm.heap_bytes, kHeapSlackBytes);
    EXPECT_LE(end.resident_bytes - warm.resident_bytes, kResidentSlackBytes);
}

// Runs cycle the length's times (it returns false on a failure, after which
// the soak stops); checks the usage after the warm-up against the end.
template <typename Cycle, typename Between>
void soak(const char* bus, SoakLength length, Cycle cycle, Between between) {
    ProcessUsage warm{};
    auto start = std::chrono::steady_clock::now();
    for (int done = 0; done < length.cycles; ++done) {
        if (done == length.warm_up) warm = process_usage();
        ASSERT_TRUE(cycle()) << "cycle " << done;
        between(done + 1);
    }
    ProcessUsage end = process_usage();
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    report(bus, length, warm, end, seconds);
    expect_flat(warm, end);
}

TEST(OpenCloseSoak, Gpib) {
    tovrin_sim_reset();
    ASSERT_EQ(tovrin_platform_gpib_library(TOVRIN_SIM_GPIB_LIBRARY), 0);
    auto cycle = [] {
        char identity[tovrin_MAX_CMD] = {};
        int id = 0;
        int opened = tovrin_init_gpib(kGpibAddress, kT3s, TOVRIN_RESET_OFF, identity, &id);
        EXPECT_EQ(opened, 0);
        EXPECT_STREQ(identity, kIdentity);
        return opened == 0 && tovrin_close(id) == 0 && tovrin_sim_open_descriptor_count() == 0;
    };
    // Every instrument is closed between cycles: the reset ends nothing of ours.
    soak("GPIB", {.cycles = kGpibCycles, .warm_up = kGpibWarmUpCycles}, cycle, [](int done) {
        if (done % kSimResetCycles == 0) tovrin_sim_reset();
    });
    tovrin_platform_gpib_library(nullptr);
}

class SerialOpenCloseSoak : public ::testing::TestWithParam<int> {};

TEST_P(SerialOpenCloseSoak, Shard) {
    SimProgram sim;
    std::string path = sim.start(TOVRIN_SIM_PROGRAM, {"--meter", "1,2"});
    ASSERT_EQ(path.rfind("/dev/pts/", 0), 0u) << path;
    ASSERT_EQ(tovrin_platform_serial_device(1, path.c_str()), 0);
    auto cycle = [] {
        char identity[tovrin_MAX_CMD] = {};
        int id = 0;
        int opened =
            tovrin_init_serial(1, 9600, kSerialTimeout, 0, 1, 2, identity, TOVRIN_RESET_OFF, &id);
        EXPECT_EQ(opened, 0);
        EXPECT_STREQ(identity, kIdentity);
        return opened == 0 && tovrin_close(id) == 0;
    };
    std::string bus = "RS-232 shard " + std::to_string(GetParam());
    soak(bus.c_str(), {.cycles = kSerialShardCycles, .warm_up = kSerialWarmUpCycles}, cycle,
         [](int) {});
    tovrin_platform_serial_device(1, nullptr);
}

INSTANTIATE_TEST_SUITE_P(TenThousandCycles, SerialOpenCloseSoak,
                         ::testing::Range(1, kSerialShards + 1));

}  // namespace
}  // namespace tovrin::soak
