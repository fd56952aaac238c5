#include "level/Timer.h"

#include <cmath>

#include "level/GameManager.h"
#include "level/UIManager.h"
#include "platform/core/Time.h"

namespace {
// A whole number with at least two digits: 5 → "05", 12 → "12".
std::string twoDigits(float wholeNumber) {
    const int n = static_cast<int>(wholeNumber);
    return (n < 10 ? "0" : "") + std::to_string(n);
}
}  // namespace

void Timer::StartTimer(float from) {
    // The slider's range comes from the active level's data, not from the argument.
    if (GameManager* director = GameManager::instance.get()) {
        if (LevelStats* stats = director->levelStats.get()) {
            if (engine::Slider* slider = timeSlider.get()) slider->setMaxValue(stats->time);
        }
    }
    stop = false;
    timeLeft = from;
    totalTime = from;
}

void Timer::update() {
    if (stop) return;
    timeLeft -= engine::Time::deltaTime();
    minutes = std::floor(timeLeft / 60.0f);
    seconds = std::min(std::floor(std::fmod(timeLeft, 60.0f)), 59.0f);
    if (minutes < 0.0f) {
        // Below zero: the level is lost at once (exactly zero is not yet expiry).
        minutes = 0.0f;
        seconds = 0.0f;
        stop = true;
        if (UIManager* hud = UIManager::instance.get()) startRoutine("GameOverUI", hud->GameOverUI(false, 0.0f));
    }
    minuteText = twoDigits(minutes);
    secondsText = twoDigits(seconds);
    if (engine::Slider* slider = timeSlider.get()) slider->setValue(timeLeft);
}
