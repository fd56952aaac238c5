// platform/presenter/HudPainter.h — draws the canvases' widgets (panels, images, fill bars,
// sliders, buttons with their pressed look, labels) with ImGui's draw lists, in the widgets'
// screen rectangles, back to front.
#pragma once

#include <map>
#include <string>

namespace engine {

class World;

class HudPainter {
public:
    ~HudPainter();
    // Inside an ImGui frame, with the GL context current.
    void paint(World& world);
    void release();  // GL textures, before the context goes

private:
    // The advert network's banner, medium rectangle and full-screen adverts, over everything.
    void paintAdverts(World& world);
    // Progress that cannot be saved: the player is told once, at the top, for a few seconds.
    void paintSaveNotice(World& world);
    static constexpr double kSaveNoticeSeconds = 8.0;
    double noticeSince_ = -1.0;
    unsigned textureFor(const std::string& sprite);
    std::map<std::string, unsigned> textures_;
};

}  // namespace engine
