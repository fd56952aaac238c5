// frontend/FakeLoading.h — a percentage display in front of a panel: counts up, waits, then
// takes the panel away. Any scene can bind StartFakeLoading to a control or event.
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/Text.h"

class FakeLoading : public engine::Component {
    REFLECTED(FakeLoading);

public:
    engine::Ref<engine::GameObject> loading;
    float waitTime = 0.0f;
    engine::Ref<engine::Text> field;
    float targetScore = 100.0f;
    float currentDisplayScore = 0.0f;

    void StartFakeLoading();
    engine::Routine WaitForLoading();
};
REFLECT(FakeLoading, FIELD(loading), FIELD(waitTime), FIELD(field), FIELD(targetScore), FIELD(currentDisplayScore),
        OPERATION(StartFakeLoading), OPERATION(WaitForLoading))
