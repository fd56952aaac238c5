// effects/CommonOnScreenControl.h — a marker on the on-screen controls; no behaviour.
#pragma once

#include "platform/core/Component.h"

class CommonOnScreenControl : public engine::Component {};
REFLECT(CommonOnScreenControl)
