/*
 * Maps exit numbers 1 to 4 onto separately named fields so callers can loop over them; `ways` is
 * not consulted, so callers apply that bound themselves.
 */
#include "platform/kit/Junction.h"

namespace engine {

Transform* Junction::way(int n) const {
    switch (n) {
        case 1: return way1.get();
        case 2: return way2.get();
        case 3: return way3.get();
        case 4: return way4.get();
        default: return nullptr;
    }
}

int Junction::wayMode(int n) const {
    switch (n) {
        case 1: return way1Mode;
        case 2: return way2Mode;
        case 3: return way3Mode;
        case 4: return way4Mode;
        default: return 0;
    }
}

}  // namespace engine
