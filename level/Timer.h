// level/Timer.h — the level countdown: counts the level's time limit down and loses the level
// when it is used up. Halted from construction until the level director starts it.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/ui/Slider.h"

class Timer : public engine::Component {
    REFLECTED(Timer);

public:
    float timeLeft = 300.0f;
    bool stop = true;
    engine::Ref<engine::Slider> timeSlider;

    void StartTimer(float from);
    void update() override;

    // For tests and the inspector: the texts formed every frame (no widget shows them).
    const std::string& minuteLabel() const { return minuteText; }
    const std::string& secondsLabel() const { return secondsText; }

private:
    float minutes = 0.0f;
    float seconds = 0.0f;
    std::string minuteText;
    std::string secondsText;
    float totalTime = 0.0f;
    bool callOnce = true;
};
REFLECT(Timer, FIELD(timeLeft), FIELD(stop), FIELD(timeSlider), FIELD(minutes), FIELD(seconds), FIELD(minuteText),
        FIELD(secondsText), FIELD(totalTime), OPERATION(StartTimer))
