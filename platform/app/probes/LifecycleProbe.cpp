/*
 * Turns lifecycle callbacks into log lines made of the label and a fixed phrase, so the log shows
 * their order. Callbacks that repeat count their calls in public fields and log at most the first
 * one. The operations act on the probe's own object, its children or its world, and callbacks that
 * result reach the log through the same say().
 */
#include "platform/app/probes/LifecycleProbe.h"

#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/World.h"

namespace engine {

void LifecycleProbe::say(const std::string& what) { log::info(label + " " + what); }

void LifecycleProbe::awake() { say("awake"); }
void LifecycleProbe::onEnable() { say("enable"); }
void LifecycleProbe::onDisable() { say("disable"); }
void LifecycleProbe::start() { say("start"); }
void LifecycleProbe::update() {
    // The test uses the count before the increment: 0 logs, 1 and above only count.
    if (updates++ == 0) say("first update");
}
void LifecycleProbe::fixedUpdate() {
    if (fixedSteps++ == 0) say("first fixed step");
}
void LifecycleProbe::lateUpdate() {
    if (lateUpdates++ == 0) say("first late update");
}
void LifecycleProbe::onDestroy() { say("destroy"); }
void LifecycleProbe::onTriggerEnter(Collider&) { say("trigger enter"); }
void LifecycleProbe::onTriggerStay(Collider&) { ++triggerStays; }
void LifecycleProbe::onTriggerExit(Collider&) { say("trigger exit"); }

void LifecycleProbe::OnDead() { say("got OnDead"); }

void LifecycleProbe::Show(std::string childName) {
    // A child that is not found is skipped without a log line.
    if (GameObject* c = gameObject().find(childName)) c->setActive(true);
}

void LifecycleProbe::Hide(std::string childName) {
    if (GameObject* c = gameObject().find(childName)) c->setActive(false);
}

void LifecycleProbe::Enable(bool on) { setEnabled(on); }

void LifecycleProbe::HideSelf() { gameObject().setActive(false); }

void LifecycleProbe::Spawn(std::string templateName) {
    if (GameObject* o = world().scenes().spawnTemplate(templateName, transform().position(), transform().rotation()))
        say("spawned " + o->path());
}

void LifecycleProbe::Copy() {
    // The offset is along world z, whatever the probe's rotation: a probe at (2, 0, 3) is copied
    // to (2, 0, 4).
    GameObject* o = world().instantiate(gameObject(), transform().position() + Vec3(0, 0, 1), transform().rotation());
    if (o) say("copied to " + o->path());
}

}  // namespace engine
