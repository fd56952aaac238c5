// platform/app/probes/LifecycleProbe.h — logs every lifecycle callback it receives, so scripts
// can check the runtime's order of wakes, enables, starts and steps.
#pragma once

#include <string>

#include "platform/core/Component.h"

namespace engine {

class LifecycleProbe : public Component {
public:
    std::string label = "probe";
    int updates = 0;
    int fixedSteps = 0;
    int lateUpdates = 0;
    int triggerStays = 0;

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void start() override;
    void update() override;
    void fixedUpdate() override;
    void lateUpdate() override;
    void onDestroy() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerStay(Collider& other) override;
    void onTriggerExit(Collider& other) override;

    // Operations for scripts and bindings.
    void OnDead();
    void Show(std::string childName);
    void Hide(std::string childName);
    void Enable(bool on);
    void HideSelf();
    void Spawn(std::string templateName);
    void Copy();

private:
    void say(const std::string& what);
};
REFLECT(LifecycleProbe, FIELD(label), FIELD(updates), FIELD(fixedSteps), FIELD(lateUpdates), FIELD(triggerStays),
        OPERATION(OnDead), OPERATION(Show), OPERATION(Hide), OPERATION(Enable), OPERATION(HideSelf),
        OPERATION(Spawn), OPERATION(Copy))

}  // namespace engine
