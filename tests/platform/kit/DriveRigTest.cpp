// The rigs' driver figure: held at the seat, thrown out as a ragdoll, gone 10 s later.
#include "tests/platform/kit/DriveFixture.h"

#include "platform/kit/BikeRig.h"
#include "platform/kit/CarRig.h"
#include "platform/kit/DriverFigure.h"

namespace engine::test {
namespace {

class DriveRig : public DriveTest {
protected:
    // Works for any rig with these fields, and always mounts it on a car, even a BikeRig. The
    // figure starts as a root object, so a test that finds it under the seat knows the rig put it
    // there.
    template <class Rig>
    Rig* rigWithDriver() {
        car();
        GameObject& seat = vehicle->createChild("Seat");
        seat.transform().localPosition = {-0.4f, 0.3f, 0.0f};
        GameObject& handle = vehicle->createChild("Handle");
        // The shell is 0.9 wide on each side, so this point is 0.7 clear of the car's left flank.
        handle.transform().localPosition = {-1.6f, 0.0f, 0.3f};
        GameObject& figure = world->createObject("Driver");
        figure.createChild("SeatedLook");
        auto* rig = vehicle->addComponent<Rig>();
        rig->sitPoint = refTo(&seat.transform());
        rig->handleTrigger = refTo(&handle.transform());
        rig->driver = Ref<GameObject>(figure.shared_from_this());
        rig->deathClips = {"Death A", "Death B"};
        return rig;
    }
    // Each matching line adds one. SetUp clears the captured log, so the count covers the current
    // test only.
    int throwsLogged() const {
        int n = 0;
        for (const auto& l : log::captured()) n += l.text.find("driver thrown out") != std::string::npos;
        return n;
    }
};

TEST_F(DriveRig, HoldsTheFigureAtTheSeatWhileDriving) {
    CarRig* rig = rigWithDriver<CarRig>();
    // The car has to move: a figure placed at the seat just once would be left behind and fail the
    // distance check.
    driver->accel = 1.0f;
    seconds(2);
    GameObject* figure = rig->driver.get();
    ASSERT_NE(figure, nullptr);
    EXPECT_EQ(figure->parent(), &rig->sitPoint->gameObject());
    EXPECT_LT(glm::length(figure->transform().position() - rig->sitPoint->position()), 1e-4f);
    EXPECT_EQ(figure->getComponent<DriverFigure>(), nullptr);  // no physics while seated
}

TEST_F(DriveRig, ThrowsTheFigureOutAsARagdollAndDestroysItTenSecondsLater) {
    CarRig* rig = rigWithDriver<CarRig>();
    seconds(1);
    // A weak pointer watches the figure without keeping it alive, so its expiry shows that the
    // figure was really destroyed.
    std::weak_ptr<GameObject> figure = rig->driver->shared_from_this();
    const Vec3 handle = rig->handleTrigger->position();

    rig->driving = false;
    steps(1);
    auto held = figure.lock();
    ASSERT_TRUE(held);
    EXPECT_EQ(held->parent(), nullptr);
    // The rig lets go of the figure as it throws it, which leaves it nothing to throw a second
    // time.
    EXPECT_FALSE(rig->driver);
    auto* ragdoll = held->getComponent<DriverFigure>();
    ASSERT_NE(ragdoll, nullptr);
    EXPECT_TRUE(ragdoll->isLimp());
    EXPECT_EQ(ragdoll->parts().size(), 6u);
    // Five joints are just enough to link six parts into one body.
    EXPECT_EQ(ragdoll->jointCount(), 5u);
    EXPECT_TRUE(ragdoll->deathClip == "Death A" || ragdoll->deathClip == "Death B") << ragdoll->deathClip;
    EXPECT_FALSE(held->findChild("SeatedLook")->activeSelf());
    EXPECT_LT(glm::length(held->transform().position() - handle), 1e-3f);
    // This strong reference must go, or the figure could not expire at the end.
    held.reset();

    // The boarding sequence keeps writing false: nothing more happens.
    for (int i = 0; i < 20; ++i) {
        rig->driving = false;
        steps(1);
    }
    EXPECT_EQ(throwsLogged(), 1);

    // The limbs fall together onto the ground outside the car and stay jointed.
    seconds(3);
    ASSERT_FALSE(figure.expired());
    auto* torso = figure.lock()->findChild("Torso");
    auto* head = figure.lock()->findChild("Head");
    ASSERT_TRUE(torso && head);
    EXPECT_LT(torso->transform().position().y, 0.6f);
    EXPECT_LT(glm::length(head->transform().position() - torso->transform().position()), 0.7f);
    // The car stands at x = 0 and the throw began at the handle, x = -1.6.
    EXPECT_LT(torso->transform().position().x, -1.0f);  // out of the driver's side

    // Ten seconds of game time after the throw it is gone.
    seconds(10.0f - 3.0f - 0.42f - 0.2f);
    EXPECT_FALSE(figure.expired());
    seconds(0.4f);
    EXPECT_TRUE(figure.expired());
}

TEST_F(DriveRig, ABikeRigThrowsItsRiderToo) {
    BikeRig* rig = rigWithDriver<BikeRig>();
    seconds(1);
    rig->driving = false;
    steps(1);
    EXPECT_FALSE(rig->driver);
    EXPECT_EQ(throwsLogged(), 1);
}

TEST_F(DriveRig, NoFigureNothingToThrow) {
    car();
    // The seat, handle and driver references all stay empty here, so the rig must cope with
    // driving being false and no figure set.
    auto* rig = vehicle->addComponent<CarRig>();
    rig->driving = false;
    seconds(1);
    EXPECT_EQ(throwsLogged(), 0);
}

}  // namespace
}  // namespace engine::test
