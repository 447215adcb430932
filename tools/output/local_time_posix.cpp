#include <ctime>

#include "output/time_stamp.h"

namespace tovrin::cli {

bool broken_down_time(std::time_t moment, std::tm& local, std::tm& utc) {
    // The reentrant forms: a progress line's thread may format a time too.
    return localtime_r(&moment, &local) != nullptr && gmtime_r(&moment, &utc) != nullptr;
}

}  // namespace tovrin::cli
