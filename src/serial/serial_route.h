// The serial route of the message exchange.
#pragma once

#include "exchange/transport.h"

namespace tovrin::serial {

exchange::Transport& serial_transport();

}  // namespace tovrin::serial
