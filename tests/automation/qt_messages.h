// Qt's warnings about what the offscreen platform lacks would bury a tool's report; this filter
// drops those lines and passes every other message on.
#pragma once

namespace automation {

void quietPlatformWarnings();

}  // namespace automation
