#include <ctime>

#include "output/time_stamp.h"

namespace tovrin::cli {

bool broken_down_time(std::time_t moment, std::tm& local, std::tm& utc) {
    // The C runtime's own reentrant forms (arguments the other way round).
    return localtime_s(&local, &moment) == 0 && gmtime_s(&utc, &moment) == 0;
}

}  // namespace tovrin::cli
