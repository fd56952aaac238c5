/*
 * Deactivates the whole owning object, not just this component.
 */
#include "effects/SelfDisable.h"

void SelfDisable::DisableObject() { gameObject().setActive(false); }
