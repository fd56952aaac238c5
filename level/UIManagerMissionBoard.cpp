// The mission board of the HUD: accepting and refusing the offer a mission zone made, the
// running mission's timer (passed when its targets are reached, failed when its time is up) and
// the close of the result that takes the player back to free roam.
#include <cmath>
#include <string>

#include "level/GuidanceArrow.h"
#include "level/MissionLinks.h"
#include "level/MissionManager.h"
#include "level/UIManager.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"

namespace {

using engine::show;

void mute(const engine::Ref<engine::AudioSource>& source, bool on) {
    if (engine::AudioSource* s = source.get()) s->mute = on;
}

// The vehicle the player sits in, if any: the root of the player's hierarchy when it is a
// vehicle. Without a player in the scene, the vehicle that last entered a zone.
engine::GameObject* playersVehicle(const engine::Ref<engine::GameObject>& detected) {
    if (MissionPlayer* player = MissionPlayer::get()) {
        engine::GameObject& root = player->hierarchyRoot();
        return MissionVehicle::on(&root) ? &root : nullptr;
    }
    engine::GameObject* d = detected.get();
    return MissionVehicle::on(d) ? d : nullptr;
}

}  // namespace

void UIManager::AcceptMission() {
    engine::GameObject* content = relaventMission.get();
    if (!content || content->childCount() == 0) {
        engine::log::error("UIManager on " + gameObject().path() +
                           ": the accepted mission has no content with a first target (relaventMission); not started");
        return;
    }
    if (engine::GameObject* who = player.get())
        if (engine::GameObject* arrow = who->child(0)) arrow->setActive(true);
    GuidanceArrow::pointAt(&content->child(0)->transform());
    PlayBtnSound();
    // The controls that fire (the vehicle's Fire, Shoot on foot) show by themselves while the
    // weapon they fire is out (HudControls).
    MissionPlayer* walker = MissionPlayer::get();
    if (walker && walker->offerShowing()) walker->offerShowing() = false;
    engine::Animator* animator = anim.get();
    if (isPlayerFire) {
        if (animator) animator->setBool("FireIdle", true);
        show(playerGun, true);
        isPlayerFire = false;
    } else {
        if (animator) {
            animator->setBool("FireIdle", false);
            animator->setTrigger("Idle");
        }
    }
    missionAssigned = true;
    missionOpen_ = true;
    // A mission counts its own targets from nothing: free-roam coins picked up before it (they
    // count as targets whenever they are collected) must not pass it at once.
    targetAchieved = 0;
    if (engine::Slider* bar = timer.get()) bar->gameObject().setActive(true);
    if (engine::Text* progress = targetAchievedText.get()) progress->setEnabled(true);
    // The time limit is the offering zone's; the zone that woke last only stands in for an offer
    // that names no zone.
    MissionManager* zone = missionObject ? missionObject->getComponent<MissionManager>() : nullptr;
    if (!zone) zone = MissionManager::instnce.get();
    time = zone ? zone->seconds : 0.0f;
    if (engine::Slider* bar = timer.get()) {
        bar->setMaxValue(time);
        bar->setValue(time);
    }
    timeLimited_ = time > 0.0f;
    showMissionProgress();
    show(missionPickups, false);
    content->setActive(true);
    // The accept control closes the offer.
    show(missionPanel, false);
    // The vehicle that takes the mission is the one the player drives; it is remembered so that
    // closing the mission disarms it, wherever the player is by then.
    missionVehicle_.reset();
    if (engine::GameObject* vehicle = playersVehicle(detectedVehicle)) {
        missionVehicle_ = engine::Ref<engine::GameObject>(engine::sharedOf(*vehicle));
        MissionVehicle::on(vehicle)->AcceptMission();
    }
}

void UIManager::missionTimerStep() {
    // The count shows every target reached, the last one too, before the result panel.
    showMissionProgress();
    if (targetAchieved >= totalTargets && missionAssigned) {
        engine::log::info("Mission Passed");
        missionAssigned = false;
        if (engine::AudioSource* s = Winaudio.get()) s->play();
        mute(carAudio, true);
        mute(mainAudio, true);
        for (const auto& popup : missionCompletePopup) show(popup, true);
        if (MissionVehicle* latest = MissionVehicle::latestVehicle(); latest && latest->drivenByPlayer()) {
            engine::log::info("missionCompletePopUpShow");
            if (engine::GameObject* popers = missioncomPletePopers.get()) {
                if (engine::GameObject* tagged = world().findWithTag("Player"))
                    popers->transform().setPosition(tagged->transform().position());
                popers->setActive(true);
            }
        }
        startRoutine("GameOverUI", GameOverUI(true, 3.0f));
        // A pass decides the mission: its time running out in the same frame loses nothing.
        return;
    }
    if (!(time > 0.0f)) return;  // no time limit
    time = time - engine::Time::deltaTime();
    if (engine::Slider* bar = timer.get()) bar->setValue(time);
    showMissionProgress();
    if (time <= 0.0f) {
        engine::log::info("Watch video or mission failed");
        engine::log::info("Mission Failed");
        missionAssigned = false;
        missionLost_ = true;
        wreckOnly_ = false;
        startRoutine("GameOverUI", GameOverUI(false, 1.0f));
    }
}

void UIManager::NO() {
    world().setListenerVolume(1.0f);
    PlayBtnSound();
    MissionPlayer* walker = MissionPlayer::get();
    if (walker && walker->offerShowing()) walker->offerShowing() = false;
    if (walker) {
        if (MissionVehicle* vehicle = MissionVehicle::on(&walker->hierarchyRoot()))
            vehicle->RejectMission();
        else
            walker->noMission();
    }
    // The refuse control closes the offer.
    show(missionPanel, false);
}

void UIManager::OK() {
    hideMediumRectangle();
    mute(mainAudio, false);
    mute(carAudio, false);
    world().setListenerVolume(1.0f);
    PlayBtnSound();
    engine::Time::setTimeScale(1.0f);
    missionAssigned = false;
    show(missionPickups, true);
    if (engine::Animator* animator = anim.get()) {
        animator->setBool("FireIdle", false);
        animator->setTrigger("Idle");
    }
    if (!isPlayerFire) show(playerGun, false);
    for (const auto& task : missionTasks) show(task, false);
    // The vehicle that accepted takes its spikes and weapon off, also when the player has left
    // it meanwhile; a board that never saw an acceptance asks the vehicle that last met a zone.
    engine::GameObject* vehicle = missionVehicle_ ? missionVehicle_.get() : detectedVehicle.get();
    if (MissionVehicle* v = MissionVehicle::on(vehicle)) v->MissionCompleted();
    missionVehicle_.reset();
    missionOpen_ = false;
    // The arrow is done with the mission's targets: it goes back to what is on offer.
    if (GuidanceArrow* arrow = GuidanceArrow::get()) arrow->clearTarget();
    if (MissionPlayer* walker = MissionPlayer::get()) walker->MissionPassed();
    if (engine::Slider* bar = timer.get()) bar->gameObject().setActive(false);
    targetAchieved = 0;
    if (engine::Text* progress = targetAchievedText.get()) progress->setEnabled(false);
    scoreadded = false;
    resultWon = false;
    missionLost_ = false;
    wreckOnly_ = false;
    if (engine::GameObject* content = relaventMission.get())
        if (engine::GameObject* first = content->child(0)) first->setActive(true);
    // OK closes the result panel it was pressed on.
    show(WinDialouge, false);
    show(LoseDialouge, false);
    invoke("ResumeAllAudios", 2.6f);
    stopRoutine("GameOverUI");
}

void UIManager::TypingEffect(std::string data) {
    if (engine::Text* t = missionText.get()) t->setText(std::move(data));
}

void UIManager::showMissionProgress() {
    if (engine::Text* progress = targetAchievedText.get())
        progress->setText(std::to_string(targetAchieved) + " / " + std::to_string(totalTargets));
    engine::Text* seconds = timerSeconds.get();
    if (!seconds) return;
    seconds->setEnabled(timeLimited_);
    if (!timeLimited_) return;
    // Whole seconds left, rounded up: "1" until the very end, never "0" while time is left.
    const int left = time > 0.0f ? static_cast<int>(std::ceil(time)) : 0;
    seconds->setText(std::to_string(left) + " s");
    seconds->color = time <= kTimerWarning ? timerWarningColor : timerColor;
}

void UIManager::showOfferTerms() {
    engine::Text* terms = missionTerms.get();
    if (!terms) return;
    const engine::GameObject* panel = missionPanel.get();
    const engine::GameObject* accept = acceptBtn.get();
    // Only an offer has terms: the refusal (a mission that needs a vehicle) shows none.
    const MissionManager* zone = missionObject ? missionObject->getComponent<MissionManager>() : nullptr;
    const bool offering = panel && panel->activeInHierarchy() && accept && accept->activeSelf() && zone;
    terms->setEnabled(offering);
    if (!offering) return;
    const std::string limit = zone->seconds > 0.0f
                                  ? "Time limit: " + std::to_string(static_cast<int>(std::ceil(zone->seconds))) + " s"
                                  : "No time limit";
    terms->setText(limit + "   Reward: " + std::to_string(kWinCoins) + " coins");
}
