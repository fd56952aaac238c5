// platform/kit/WorldEdge.h — the edge of a scene's world, so nothing falls for ever.
//
// One on a scene-level object. Every physics step, before the simulation, any dynamic body
// whose object has fallen below `killHeight` is taken back:
//   - a vehicle of a traffic spawner's pool goes back to the pool (the spawner puts it on the
//     road again later, out of the player's sight);
//   - the vehicle the player drives (its drive status is Player), or an object tagged "Player",
//     is put back upright on the nearest road node below `roads` (anywhere in the scene when
//     empty), `placeHeight` above it, facing along the road, standing still;
//   - anything else is hidden.
// With `edgeMax` beyond `edgeMin` in x and z, invisible walls (static box colliders, on this
// object's layer) stand on the four sides of that area from edgeMin.y up to edgeMax.y, so a
// vehicle cannot leave it in the first place.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Reflect.h"

namespace engine {

class PathNode;

class WorldEdge : public Component {
    REFLECTED(WorldEdge);

public:
    float killHeight = -50.0f;  // a body whose object falls below this y has left the world
    Ref<GameObject> roads;      // where the player is put back: path nodes below it; empty = any
    float placeHeight = 1.0f;   // above the road node
    Vec3 edgeMin{0.0f};         // the walls' extent: x and z of the area, y of their foot...
    Vec3 edgeMax{0.0f};         // ...and y of their top
    float wallThickness = 2.0f;

    int putBackCount() const { return putBack_; }
    int hiddenCount() const { return hidden_; }
    int recycledCount() const { return recycled_; }
    int wallCount() const { return walls_; }

    void start() override;
    void fixedUpdate() override;

private:
    void takeBack(GameObject& fallen);
    // The node it was put on; nullptr when there is none.
    PathNode* putOnRoad(GameObject& object);
    void buildWalls();

    int putBack_ = 0;
    int hidden_ = 0;
    int recycled_ = 0;
    int walls_ = 0;
};
REFLECT(WorldEdge, FIELD(killHeight), FIELD(roads), FIELD(placeHeight), FIELD(edgeMin), FIELD(edgeMax),
        FIELD(wallThickness), FIELD(putBack_), FIELD(hidden_), FIELD(recycled_), FIELD(walls_))

}  // namespace engine
