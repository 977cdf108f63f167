// The program's resources, read from the .res image embedded in it (resources.cpp).
#pragma once

#include <windows.h>
#include "win32_values.h"

#include <QByteArray>

#include <optional>

namespace w32 {

// A module's resources, read from the .res image embedded in the program.
HINSTANCE programInstance();
// A resource type or name as Windows takes it: an integer resource, or "#123" for the ordinal 123
// (digits only, up to 65535), or any other text as a name. "#" with anything else names nothing.
struct ResourceName {
    bool valid = false;
    bool isOrdinal = false;
    int ordinal = 0;
};
ResourceName parseResourceName(LPCSTR name);
// Finds a resource by type and name (integer or text, as Windows takes them); sets the resource
// finder's last error (1812, 1813 or 1814) when it is not there.
std::optional<QByteArray> findResource(HINSTANCE instance, LPCSTR type, LPCSTR name);

}  // namespace w32
