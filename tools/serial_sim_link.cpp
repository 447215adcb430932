#include "serial_sim_link.h"

namespace tovrin::cli {

#ifndef TOVRIN_CLI_HAS_SERIAL_SIM
bool start_serial_sim(const ConnectionOptions&, std::shared_ptr<void>&, std::string&, SimControl&,
                      std::string& error) {
    error = "this build has no simulated serial meter";
    return false;
}
#endif

}  // namespace tovrin::cli
