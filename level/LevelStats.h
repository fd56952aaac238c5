// level/LevelStats.h — the designer's data of one level: its time limit, intro shots,
// objectives and instruction text. One per child of the level container.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"

class LevelStats : public engine::Component {
public:
    float time = 0.0f;
    int pointsToWin = 0;
    std::vector<engine::Ref<engine::GameObject>> animScene;
    std::vector<float> scenesTime;
    std::vector<engine::Ref<engine::GameObject>> objectives;
    std::vector<engine::Ref<engine::GameObject>> spawnPoints;
    std::string missionText;
};
REFLECT(LevelStats, FIELD(time), FIELD(pointsToWin), FIELD(animScene), FIELD(scenesTime), FIELD(objectives),
        FIELD(spawnPoints), FIELD(missionText))
