/*
 * Checks the material library and the mesh renderers that name its entries. Tests write a
 * materials.json, load it over the built-in materials, and look at both the entries found and the
 * error texts collected. Scene tests then follow names from a renderer's list to library entries,
 * including what is drawn when the list is replaced, emptied or its component disabled. Colour
 * changes made on a renderer must stay out of the library entry it shares with others.
 */
#include "RenderFixture.h"

#include "platform/render/MaterialLibrary.h"
#include "platform/render/MeshRenderer.h"

namespace engine::test {
namespace {

class Materials : public RenderFixture {};

TEST_F(Materials, BuiltInsAreAlwaysThere) {
    MaterialLibrary& lib = MaterialLibrary::instance();
    ASSERT_NE(lib.find("Black"), nullptr);
    EXPECT_EQ(lib.find("Black")->color, Color::black());
    EXPECT_GT(lib.find("Highlight")->emissive.r, 0.0f);
    EXPECT_EQ(lib.find("nope"), nullptr);
    // An unknown name gives null from find, while check gives a message fit to show the user.
    EXPECT_NE(lib.check("nope")->find("unknown material 'nope'"), std::string::npos);
}

TEST_F(Materials, TheContentsFileAddsAndRedefines) {
    writeFile("materials.json", R"({"materials": {
        "CarPaintRed": {"color": "#C01010", "texture": "rounded"},
        "Black": {"color": [0.1, 0.1, 0.1]},
        "Neon": {"color": [0, 0, 0], "emissive": [0, 2, 4]},
        "Broken": {"color": "red"},
        "Strange": {"shine": 1}}})");
    std::vector<std::string> errors;
    // The result is false if any entry is bad, yet the good entries are still taken, so false does
    // not mean that nothing was loaded.
    EXPECT_FALSE(MaterialLibrary::instance().load(root, &errors));
    MaterialLibrary& lib = MaterialLibrary::instance();
    ASSERT_NE(lib.find("CarPaintRed"), nullptr);
    // Hex digits map straight to 0..1: C0 is 192, and 192 / 255 is about 0.753.
    EXPECT_NEAR(lib.find("CarPaintRed")->color.r, 0xC0 / 255.0f, 1e-6);
    EXPECT_EQ(lib.find("CarPaintRed")->texture, "rounded");
    EXPECT_NEAR(lib.find("Black")->color.r, 0.1f, 1e-6);
    EXPECT_FLOAT_EQ(lib.find("Neon")->emissive.b, 4.0f);  // glow may be brighter than 1
    EXPECT_EQ(lib.find("Broken"), nullptr);
    EXPECT_EQ(lib.find("Strange"), nullptr);
    // Each bad entry adds one error, which names the entry and the field at fault.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("materials.json: materials: Broken.color: expected a colour"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("materials: Strange.shine: unknown field"), std::string::npos) << errors[1];
    // A scene naming the broken one says why it is missing.
    EXPECT_NE(lib.check("Broken")->find("materials.json has errors"), std::string::npos);
}

TEST_F(Materials, AMalformedFileIsReportedAndTheBuiltInsRemain) {
    // The file is valid JSON, but its materials are an array where an object of named entries is
    // needed.
    writeFile("materials.json", R"({"materials": [1, 2]})");
    std::vector<std::string> errors;
    EXPECT_FALSE(MaterialLibrary::instance().load(root, &errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("materials.json"), std::string::npos);
    EXPECT_NE(MaterialLibrary::instance().find("Red"), nullptr);
}

TEST_F(Materials, ASyntaxErrorOrANumberOutOfRangeIsNamedWithItsPlace) {
    // Both texts put the fault on their second line. 1e400 is too large for a double (about
    // 1.8e308 at most), and column 24 is where that number starts.
    const std::pair<const char*, const char*> cases[] = {
        {"{\"materials\": {\n  \"Red\": {\"color\": [1, 0 0]}}}", "materials.json:2:"},
        {"{\"materials\": {\n  \"Hot\": {\"emissive\": [1e400, 0, 0]}}}", "materials.json:2:24: syntax error: number overflow"},
    };
    for (const auto& [text, expect] : cases) {
        writeFile("materials.json", text);
        std::vector<std::string> errors;
        EXPECT_FALSE(MaterialLibrary::instance().load(root, &errors));
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(expect), std::string::npos) << errors[0];
        EXPECT_NE(MaterialLibrary::instance().find("Red"), nullptr);
    }
}

TEST_F(Materials, SceneMaterialListsAreCheckedAndReplacedWhole) {
    // Indices in the message count from zero: Red is accepted as entry 0, so Plaid is reported as
    // materials[1].
    std::string error = failure(R"([{"name": "Barrel", "components": [
        {"type": "MeshRenderer", "materials": ["Red", "Plaid"]}]}])");
    EXPECT_NE(error.find("Bad.json: Barrel: MeshRenderer.materials[1]: unknown material 'Plaid'"), std::string::npos)
        << error;

    load(R"([{"name": "Barrel", "components": [
        {"type": "MeshRenderer", "mesh": {"shape": "Cylinder", "radius": 0.4, "height": 1.2},
         "materials": ["Red", "Highlight"]}]}])");
    MeshRenderer& r = component<MeshRenderer>("Barrel");
    EXPECT_EQ(r.mesh.shape, PrimitiveShape::Cylinder);
    ASSERT_EQ(r.materials.size(), 2u);
    EXPECT_TRUE(r.isDrawn());
    // The blink swaps to the highlight list, then to an empty "normal" list.
    r.setMaterials({MaterialName{"Highlight"}});
    // The new list replaces the old one whole. Slot 1 held Highlight before, but the list now has
    // one entry, so asking for slot 1 gives null instead of a leftover.
    EXPECT_EQ(r.material(0), MaterialLibrary::instance().find("Highlight"));
    EXPECT_EQ(r.material(1), nullptr);
    r.setMaterials({});
    EXPECT_TRUE(r.materials.empty());
    EXPECT_EQ(r.material(0), nullptr);
    // With no materials there is nothing to draw, though the component stays enabled. Being drawn
    // and being enabled are separate states.
    EXPECT_FALSE(r.isDrawn());
    EXPECT_TRUE(r.isActiveAndEnabled());
}

TEST_F(Materials, PaintingOneRendererLeavesTheSharedMaterialAlone) {
    load(R"([{"name": "A", "components": [{"type": "MeshRenderer", "materials": ["Red"]}]},
             {"name": "B", "components": [{"type": "MeshRenderer", "materials": ["Red"]}]}])");
    // setColor overrides the colour on this renderer only. colorOf answers with the override while
    // there is one and with the library colour after clearColor, so B never sees the change.
    component<MeshRenderer>("A").setColor(Color::black());
    EXPECT_EQ(component<MeshRenderer>("A").colorOf(0), Color::black());
    EXPECT_EQ(component<MeshRenderer>("B").colorOf(0), MaterialLibrary::instance().find("Red")->color);
    component<MeshRenderer>("A").clearColor();
    EXPECT_EQ(component<MeshRenderer>("A").colorOf(0), MaterialLibrary::instance().find("Red")->color);
}

TEST_F(Materials, ADisabledRendererIsNotDrawn) {
    load(R"([{"name": "Arrow", "components": [{"type": "MeshRenderer", "enabled": false, "materials": ["Yellow"]}]}])");
    MeshRenderer& r = component<MeshRenderer>("Arrow");
    EXPECT_FALSE(r.isDrawn());
    r.setEnabled(true);
    EXPECT_TRUE(r.isDrawn());
    // An enabled component with a material is still not drawn while its object is inactive.
    object("Arrow").setActive(false);
    EXPECT_FALSE(r.isDrawn());
}

}  // namespace
}  // namespace engine::test
