// Modelled meshes: a model file becomes flat-shaded triangles with their colours, and a broken
// one is refused with what is wrong and where, never half read; a model's name is never a path.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Log.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/ModelLibrary.h"

namespace engine {
namespace {

std::filesystem::path write(const std::string& name, const std::string& text) {
    const auto dir = std::filesystem::temp_directory_path() / ("citydrive-models-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto file = dir / name;
    std::ofstream(file) << text;
    return file;
}

const char* kWedge = R"({"vertices": [[-0.5,-0.5,-0.5],[0.5,-0.5,-0.5],[0.5,0.5,0.5],[-0.5,0.5,0.5]],
  "palette": [[1,1,1,1],[0.1,0.1,0.1,0]], "faces": [[0,1,2,0],[0,2,3,1]]})";

TEST(ModelLibrary, AModelBecomesFlatTrianglesWithTheirColours) {
    ModelData model;
    std::string error;
    ASSERT_TRUE(ModelLibrary::read(write("wedge.json", kWedge), model, error)) << error;
    ASSERT_EQ(model.mesh.triangleCount(), 2u);
    ASSERT_EQ(model.mesh.colors.size(), 6u);
    EXPECT_EQ(model.mesh.colors[0].w, 1.0f);  // painted
    EXPECT_EQ(model.mesh.colors[3].w, 0.0f);  // its own colour
    // Flat: each triangle's three normals are its face's, pointing where its winding says.
    const glm::vec3 facing(0.0f, -0.7071f, 0.7071f);  // cross(b - a, c - a) of both faces
    for (size_t i = 0; i < 6; ++i) EXPECT_NEAR(glm::dot(model.mesh.normals[i], facing), 1.0f, 1e-3f) << i;
    EXPECT_EQ(model.low, glm::vec3(-0.5f));
    EXPECT_EQ(model.high, glm::vec3(0.5f));
}

TEST(ModelLibrary, ABrokenModelIsRefusedSayingWhatIsWrong) {
    struct Case {
        const char* text;
        const char* says;
    };
    const Case cases[] = {
        {"{not json", "is not a JSON object"},
        {R"({"vertices": [], "palette": []})", "needs \"vertices\", \"palette\" and \"faces\""},
        {R"({"vertices": [[0,0,0.7]], "palette": [[1,1,1,1]], "faces": [[0,0,0,0]]})", "vertex 0"},
        {R"({"vertices": [[0,0,0]], "palette": [[1,1,1]], "faces": [[0,0,0,0]]})", "palette entry 0"},
        {R"({"vertices": [[0,0,0],[0.1,0,0],[0,0.1,0]], "palette": [[1,1,1,1]], "faces": [[0,1,3,0]]})", "face 0"},
        {R"({"vertices": [[0,0,0],[0.1,0,0],[0,0.1,0]], "palette": [[1,1,1,1]], "faces": [[0,1,2,1]]})", "face 0"},
    };
    for (const Case& c : cases) {
        ModelData model;
        std::string error;
        EXPECT_FALSE(ModelLibrary::read(write("broken.json", c.text), model, error)) << c.text;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.text << ": " << error;
    }
}

TEST(ModelLibrary, ANameIsNeverAPathAndAMissingModelDrawsAsItsBox) {
    log::setEchoToStdout(false);
    for (const char* name : {"../materials", "/etc/passwd", "a/b", "", "no-such-model"})
        EXPECT_EQ(ModelLibrary::instance().find(name), nullptr) << name;
    Mesh mesh;
    mesh.shape = PrimitiveShape::Model;
    mesh.model = "no-such-model";
    mesh.size = {2.0f, 1.0f, 4.0f};
    EXPECT_EQ(MeshBuilder::build(mesh).triangleCount(), 12u);
    EXPECT_EQ(MeshBuilder::halfExtents(mesh), Vec3(1.0f, 0.5f, 2.0f));
}

}  // namespace
}  // namespace engine
