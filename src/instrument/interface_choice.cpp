// tovrin_thread_interface: a thread's own choice of bus, for programs whose
// threads use GPIB and RS-232 instruments at once.
#include "core/argument_checks.h"
#include "core/exported_call.h"
#include "core/failure_detail.h"
#include "core/process_lock.h"
#include "tovrin.h"

using namespace tovrin;

namespace {
// The choice that puts the thread back under the process-wide one.
constexpr int kFollowTheProcess = -1;
}  // namespace

extern "C" TOVRIN_API int TOVRIN_CALL tovrin_thread_interface(int interfaceKind) {
    return core::exported_call(__func__, core::kNoInstrument, [&]() -> int {
        if (int code = core::check_args({{interfaceKind, kFollowTheProcess, tovrin_SERIAL, -1}});
            code != 0) {
            return code;
        }
        // The choice lives in the system's thread storage, which only a
        // process that has used up its keys can refuse.
        if (!core::set_thread_interface_choice(interfaceKind)) {
            core::note_cause("the system has no thread-specific storage left for the choice");
            return TOVRIN_ERR_OPEN;
        }
        return 0;
    });
}
