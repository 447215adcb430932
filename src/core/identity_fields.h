// The fields of an identity ("*IDN?" answer): manufacturer, model, serial
// number and firmware revision, separated by commas (IEEE 488.2).
#pragma once

#include <cstddef>

namespace tovrin::core {

inline constexpr int kIdentityFirmwareField = 3;

// Copies field number field (0 is the first) of identity, without the
// blanks around it, into out (size bytes, at least 1) as a terminated text,
// cut to fit; an empty text when the identity has fewer fields.
void copy_identity_field(const char* identity, int field, char* out, std::size_t size);

// Keeps the firmware revision of identity in a slot's field.
template <std::size_t N>
void keep_firmware_revision(char (&field)[N], const char* identity) {
    copy_identity_field(identity, kIdentityFirmwareField, field, N);
}

}  // namespace tovrin::core
