#pragma once

namespace platform {

// Strict checks, which test runs ask for with GESSO_STRICT=1 in the environment. What the
// program otherwise logs and gets past becomes a failure there: a material or kernel property
// that the program does not declare, a GL error reported by the driver, an exception that ends a
// frame task. Read once, at the first call.
bool strictChecksRequested();

}  // namespace platform
