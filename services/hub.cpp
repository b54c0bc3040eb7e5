/*
 * Gives every caller the same Hub, built on first use.
 */
#include "services/hub.h"

namespace services {
Hub& hub() {
    static Hub h;
    return h;
}
}  // namespace services
