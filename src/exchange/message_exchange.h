// The one path by which every message reaches the instrument, over the
// route interface_kind selects: the text with one line feed. The exported
// tovrin_send_scpi and tovrin_receive_scpi are these two; everything inside
// the driver that talks to the instrument comes here, never through them.
#pragma once

namespace tovrin::exchange {

// Sends text. Returns 0; 232 when slot is not open on the current bus and
// 238 when text is longer than tovrin_MAX_CMD (nothing sent either way; no
// cut command); or the route's code.
int send_message(int slot, const char* text);

// Sends text and reads the answer into answer (tovrin_MAX_CMD bytes; text
// may be answer itself). Returns as send_message.
int query(int slot, const char* text, char* answer);

}  // namespace tovrin::exchange
