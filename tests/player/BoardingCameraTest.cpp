// The walking camera while the player boards the lab's car: from whichever side the player has
// turned it to, it never ends inside the car's body or its swinging door.
#include <cmath>

#include "BoardingFixture.h"
#include "platform/kit/WalkCamera.h"

namespace boarding_test {
namespace {

// The lab car's drawn body (body, bonnet and cabin) and its door panel, half sizes with a little
// room, in the car's and the panel's own space.
const Vec3 kBodyHalf{0.95f, 0.0f, 2.3f};
constexpr float kBodyBottom = -0.45f, kBodyTop = 1.05f;
const Vec3 kDoorHalf{0.08f, 0.36f, 0.6f};

TEST_F(BoardingTest, TheWalkingCameraNeverEndsInsideTheCarOrItsDoorWhileThePlayerGetsIn) {
    WalkCamera::setPlayerSensitivity(1.0f);
    for (const float turn : {0.0f, 90.0f, 180.0f, 270.0f}) {
        SCOPED_TRACE("camera turned " + std::to_string(static_cast<int>(turn)) + " degrees");
        SetUp();
        auto* walk = object("Camera").getComponent<WalkCamera>();
        standAt(kInCarZone);
        frames(2);
        // The pad's right stick turns it round first (stickDegrees a second at full tilt).
        const int steps = static_cast<int>(std::lround(turn / walk->stickDegrees * 60.0f));
        Input::instance().setAxis("LookHorizontal", 1.0f);
        frames(steps);
        Input::instance().clearAxis("LookHorizontal");
        holdF(true);
        int watched = 0;
        while (walk->enabled() && watched < 900) {
            frames(1);
            ++watched;
            const Vec3 at = object("Camera").transform().position();
            const Vec3 inCar = object("Car").transform().inverseTransformPoint(at);
            const bool inBody = std::abs(inCar.x) < kBodyHalf.x && std::abs(inCar.z) < kBodyHalf.z &&
                                inCar.y > kBodyBottom && inCar.y < kBodyTop;
            const Vec3 inDoor = object("Car/DoorPivot/DoorPanel").transform().inverseTransformPoint(at);
            const bool inPanel = std::abs(inDoor.x) < kDoorHalf.x && std::abs(inDoor.y) < kDoorHalf.y &&
                                 std::abs(inDoor.z) < kDoorHalf.z;
            ASSERT_FALSE(inBody) << "frame " << watched << ", in the car at " << inCar.x << " " << inCar.y << " " << inCar.z;
            ASSERT_FALSE(inPanel) << "frame " << watched;
        }
        holdF(false);
        EXPECT_EQ(driver().carStatus(), PlayerCarStatus::Sit);
        EXPECT_GT(watched, 60);  // the whole walk in and climb, not a frame or two
        TearDown();
    }
}

}  // namespace
}  // namespace boarding_test
