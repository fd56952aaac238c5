#include "frontend/FakeLoading.h"

#include "frontend/PercentCounter.h"

namespace {

constexpr float kCountPerSecond = 100.0f;

}  // namespace

void FakeLoading::StartFakeLoading() {
    // A second start while one runs would count twice as fast: the newer one takes over.
    stopRoutine("WaitForLoading");
    startRoutine("WaitForLoading", WaitForLoading());
}

engine::Routine FakeLoading::WaitForLoading() {
    while (currentDisplayScore < targetScore) {
        stepPercentCounter(currentDisplayScore, targetScore, kCountPerSecond, field.get());
        co_await engine::WaitForFrame();
    }
    co_await engine::WaitForSeconds(waitTime);
    if (engine::GameObject* panel = loading.get()) panel->setActive(false);
    currentDisplayScore = 0.0f;
}
