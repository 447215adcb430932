// Causes of failed serial exchanges for the last-failure detail.
#pragma once

namespace tovrin::serial {

// No answer began within the port's time-out.
void note_no_answer(int port);
// "<text><count> NAKs".
void note_naks(const char* text, int count);

}  // namespace tovrin::serial
