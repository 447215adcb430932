// Setting up a single measurement of a chosen length at 50 Hz, for the
// end-to-end tests that need one longer than a time-out or a wait.
#pragma once

#include <gtest/gtest.h>

#include "tovrin.h"

namespace tovrin::e2e {

// A single measurement of averaging readings of one line period at 50 Hz,
// each converted once per polarity of current_shape (twice bipolar), after
// a pause of 10 ms: 0.01 + averaging * conversions * 0.02 s.
inline void configure_measurement_of(int id, int averaging, int current_shape) {
    ASSERT_EQ(tovrin_config_meas_sequence(id, TOVRIN_FREQ_50HZ, 1, averaging, 1), 0);
    ASSERT_EQ(tovrin_config_meas_current(id, current_shape, TOVRIN_CURRENT_MEDIUM,
                                         TOVRIN_LOADING_OHMIC),
              0);
    ASSERT_EQ(tovrin_config_meas_mode(id, TOVRIN_MODE_SINGLE, TOVRIN_RANGE_20m, TOVRIN_RESOL_HIGH),
              0);
}

}  // namespace tovrin::e2e
