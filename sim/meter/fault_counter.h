// One injected fault of either front: how many occurrences pass untouched,
// then how many are hit.
#pragma once

namespace tovrin::sim {

class FaultCounter {
public:
    // The next count occurrences after skip are hit; count 0 disarms.
    void arm(int skip, int count) {
        skip_ = count > 0 ? skip : 0;
        count_ = count;
    }

    // Whether this occurrence is hit; counts it either way.
    bool take() {
        if (count_ <= 0) return false;
        if (skip_ > 0) {
            --skip_;
            return false;
        }
        --count_;
        return true;
    }

private:
    int skip_ = 0;
    int count_ = 0;
};

}  // namespace tovrin::sim
