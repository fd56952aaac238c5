/*
 * Checks the sprite library by looking at pixels: the shapes it generates itself, the PNG files it
 * takes from the sprites folder under the content root, and the errors a scene load gives for a
 * sprite it cannot use. The tests with files write them first and then call load(root), which has
 * to pick them up. After that a sprite is reached by name, either with find or through an Image in
 * a scene.
 */
#include "UiFixture.h"

#include <stb_image_write.h>

#include "platform/ui/Image.h"
#include "platform/ui/SpriteLibrary.h"

namespace engine::test {
namespace {

class Sprites : public UiFixture {
protected:
    // Pixel alpha at a point given in [-1, 1]² (x right, y up) of a generated sprite.
    static int alphaAt(const SpriteData& s, float x, float y) {
        // Maps -1..1 onto 0..width-1, and the added 0.5 makes the cast round to the nearest pixel:
        // for a width of 64, x = 0 gives 31.5 + 0.5 = 32. Row 0 is the top, so y is flipped below.
        // Both coordinates must lie in [-1, 1], or the index falls outside the image.
        const int px = static_cast<int>((x + 1.0f) * 0.5f * (s.width - 1) + 0.5f);
        const int py = static_cast<int>((1.0f - y) * 0.5f * (s.height - 1) + 0.5f);
        return s.at(px, py, 3);
    }
    // Loads a scene with one Image, expects that to fail and returns the error text. The argument
    // is pasted in as raw JSON, so a name brings its own quotes while a bare 12 is a number.
    std::string failure(const std::string& spriteJson) {
        writeScene("Bad", R"([{"name": "HUD", "components": [{"type": "Canvas"}], "children": [
                               {"name": "Icon", "components": [{"type": "Image", "sprite": )" + spriteJson + "}]}]}]");
        std::string error;
        EXPECT_FALSE(world->scenes().loadNow("Bad", &error));
        return error;
    }
};

TEST_F(Sprites, GeneratedShapesCoverWhatTheyShould) {
    struct Case {
        const char* name;
        float x, y;
        bool opaque;
    };
    // Only an alpha of exactly 255 or 0 passes, so the points have to stay clear of soft edges.
    // Neighbouring points pin an outline: "rounded" is cut away at the corner (-1, -1) but reaches
    // the border at (-1, 0).
    const Case cases[] = {
        {"solid", -1, 1, true},      {"circle", 0, 0, true},      {"circle", -0.95f, 0.95f, false},
        {"rounded", 0, 0, true},     {"rounded", -1, -1, false},  {"rounded", -1, 0, true},
        {"arrow", 0.75f, 0, true},   {"arrow", -0.5f, 0, true},   {"arrow", -0.5f, 0.5f, false},
        {"arrow", 0.95f, 0, false},  {"pause", -0.35f, 0, true},  {"pause", 0, 0, false},
        {"heart", 0, 0, true},       {"heart", -0.6f, -0.6f, false}, {"heart", -0.5f, 0.6f, true},
        {"heart", 0, 0.9f, false},  {"coin", 0, 0, true},        {"coin", 0.99f, 0.99f, false},
    };
    for (const auto& c : cases) {
        const SpriteData* s = SpriteLibrary::instance().find(c.name);
        ASSERT_NE(s, nullptr) << c.name;
        ASSERT_EQ(s->rgba.size(), static_cast<size_t>(s->width) * s->height * 4) << c.name;
        const int a = alphaAt(*s, c.x, c.y);
        if (c.opaque) {
            EXPECT_EQ(a, 255) << c.name << " at " << c.x << "," << c.y;
        } else {
            EXPECT_EQ(a, 0) << c.name << " at " << c.x << "," << c.y;
        }
    }
    // Coins come in their own colours; the rest are white, for tinting.
    const SpriteData* coin = SpriteLibrary::instance().find("coin");
    EXPECT_GT(coin->at(32, 32, 0), coin->at(32, 32, 2));
    EXPECT_EQ(SpriteLibrary::instance().find("heart")->at(32, 32, 2), 255);
}

TEST_F(Sprites, PngFilesInTheContentJoinTheGeneratedOnes) {
    std::filesystem::create_directories(root / "sprites");
    // Two rows of three RGBA pixels, top row first; the row stride passed to the writer is
    // therefore 3 * 4 = 12 bytes.
    const unsigned char pixels[2 * 3 * 4] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255,
                                             0, 0, 0, 0,     9, 9, 9, 128,   255, 255, 255, 255};
    ASSERT_NE(stbi_write_png((root / "sprites" / "badge.png").string().c_str(), 3, 2, 4, pixels, 3 * 4), 0);
    ASSERT_NE(stbi_write_png((root / "sprites" / "circle.png").string().c_str(), 3, 2, 4, pixels, 3 * 4), 0);
    // The temporary stream closes at the end of the statement, so the file is complete before load
    // runs.
    std::ofstream(root / "sprites" / "notes.txt") << "not an image";
    SpriteLibrary::instance().load(root);

    const SpriteData* badge = SpriteLibrary::instance().find("badge");
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->width, 3);
    EXPECT_EQ(badge->height, 2);
    EXPECT_EQ(badge->at(1, 0, 1), 255);  // top row, green
    EXPECT_EQ(badge->at(1, 1, 3), 128);
    EXPECT_EQ(SpriteLibrary::instance().find("circle")->width, 3);  // the file replaces the generated one
    EXPECT_EQ(SpriteLibrary::instance().find("notes"), nullptr);

    load(R"([{"name": "HUD", "components": [{"type": "Canvas"}], "children": [
               {"name": "Icon", "components": [{"type": "Image", "sprite": "badge"}]}]}])");
    // Compares pointers: the Image must refer to the library's own entry, not to a copy of it.
    EXPECT_EQ(component<Image>("HUD/Icon").spriteData(), badge);
}

TEST_F(Sprites, ASceneNamingAnUnknownOrBrokenSpriteDoesNotLoad) {
    std::filesystem::create_directories(root / "sprites");
    // The bad file is reported when a scene names it, and with another message than a name that
    // does not exist.
    std::ofstream(root / "sprites" / "broken.png") << "PNG? no";
    SpriteLibrary::instance().load(root);

    std::string error = failure(R"("nope")");
    EXPECT_NE(error.find("Bad.json"), std::string::npos) << error;
    EXPECT_NE(error.find("HUD/Icon"), std::string::npos) << error;
    EXPECT_NE(error.find("Image.sprite"), std::string::npos) << error;
    EXPECT_NE(error.find("unknown sprite 'nope'"), std::string::npos) << error;

    error = failure(R"("broken")");
    EXPECT_NE(error.find("does not decode"), std::string::npos) << error;

    // Names are file names in the sprite folder, never paths.
    error = failure(R"("../scenes/Bad")");
    EXPECT_NE(error.find("unknown sprite"), std::string::npos) << error;

    error = failure("12");
    EXPECT_NE(error.find("expected an asset name"), std::string::npos) << error;
}

}  // namespace
}  // namespace engine::test
