// frontend/ConsentScript.h — the consent screen: the privacy and terms dialog until the player
// has accepted once, then a percentage counter and the menu.
#pragma once

#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/ui/Text.h"

namespace engine {
class AsyncLoad;
}

class ConsentScript : public engine::Component {
    REFLECTED(ConsentScript);

public:
    std::string PrivacyPolicyLink;
    std::string TermConditionsLink;

private:
    engine::Ref<engine::GameObject> dialog;
    std::shared_ptr<engine::AsyncLoad> async;

public:
    float waitTime = 0.0f;
    engine::Ref<engine::Text> field;
    float targetScore = 100.0f;
    float currentDisplayScore = 0.0f;

    void start() override;

    void Yes();
    void No();
    void openPrivacyPolicy();
    void openTermPolicy();
    engine::Routine LoadScene(std::string levelName);

    // The menu load once started (for tests and the inspector).
    const std::shared_ptr<engine::AsyncLoad>& menuLoad() const { return async; }

private:
    // Yes and No each start the counter once, however often the dialog's controls are pressed.
    bool answered = false;
};
REFLECT(ConsentScript, FIELD(PrivacyPolicyLink), FIELD(TermConditionsLink), FIELD(dialog), FIELD(waitTime),
        FIELD(field), FIELD(targetScore), FIELD(currentDisplayScore), OPERATION(Yes), OPERATION(No),
        OPERATION(openPrivacyPolicy), OPERATION(openTermPolicy), OPERATION(LoadScene))
