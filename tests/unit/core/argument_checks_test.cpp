#include "core/argument_checks.h"

#include <cmath>
#include <limits>

#include "support/driver_fixture.h"

namespace tovrin::testing {
namespace {

using core::check_int_arg;
using core::check_real_arg;
using core::state;

class ArgumentChecks : public FakeRouteTest {};

TEST_F(ArgumentChecks, IntegerBoundsAreInclusiveAndFailureReturnsTheCode) {
    EXPECT_EQ(check_int_arg(0, 0, 30, -1), 0);
    EXPECT_EQ(check_int_arg(30, 0, 30, -1), 0);
    EXPECT_EQ(check_int_arg(31, 0, 30, -3), -3);
    EXPECT_EQ(check_int_arg(-1, 0, 30, -2), -2);
    // A check only answers; the exported call stores the status.
    EXPECT_EQ(state.driver_status, 0);
}

TEST_F(ArgumentChecks, RealBoundsAreInclusiveAndNanFails) {
    constexpr double kTemperatureMax = 999.989990234375;
    EXPECT_EQ(check_real_arg(-70.0, -70.0, kTemperatureMax, -4), 0);
    EXPECT_EQ(check_real_arg(kTemperatureMax, -70.0, kTemperatureMax, -4), 0);
    EXPECT_EQ(check_real_arg(999.99, -70.0, kTemperatureMax, -4), -4);
    EXPECT_EQ(check_real_arg(-70.01, -70.0, kTemperatureMax, -4), -4);
    EXPECT_EQ(check_real_arg(std::numeric_limits<double>::quiet_NaN(), 0.0, 1.0, -2), -2);
}

TEST_F(ArgumentChecks, ARealWithoutARangeMustBeFinite) {
    using Limits = std::numeric_limits<double>;
    for (double value : {0.0, -0.0, Limits::max(), Limits::lowest(), Limits::denorm_min()}) {
        EXPECT_EQ(core::check_finite_arg(value, -5), 0) << value;
    }
    int code = -3;
    for (double value : {Limits::quiet_NaN(), -Limits::quiet_NaN(), Limits::signaling_NaN(),
                         Limits::infinity(), -Limits::infinity()}) {
        EXPECT_EQ(core::check_finite_arg(value, code), code) << value;
        --code;
    }
}

TEST_F(ArgumentChecks, TheChecksOfACallStopAtTheFirstFailure) {
    EXPECT_EQ(core::check_args({{1, 1, 10, -1}}), 0);
    EXPECT_EQ(core::check_args({{1, 1, 10, -1}, {5, 0, 1, -2}, {9, 0, 1, -3}}), -2);
}

}  // namespace
}  // namespace tovrin::testing
