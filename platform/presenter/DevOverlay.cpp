/*
 * Draws the developer window, the object tree with its inspector and the debug lines, and owns the
 * ImGui context they share with the HUD. Once init has succeeded, a frame runs from beginFrame
 * through the drawing calls to endFrame; until then these methods return at once. Clicking in the
 * tree stores a path, and draw resolves that path again on each visible frame to decide what the
 * inspector shows.
 */
#include "platform/presenter/DevOverlay.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>
#include "platform/presenter/GlApi.h"

#include <filesystem>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/DebugDraw.h"

namespace engine {

bool DevOverlay::init(SDL_Window* window, void* glContext, std::string& error) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // nothing written next to the game
    const char* font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (std::filesystem::exists(font)) io.Fonts->AddFontFromFileTTF(font, 36.0f);  // large: HUD labels scale it down
    // Halves the 36-pixel font to 18 pixels on screen, leaving sharp glyphs for larger text.
    io.FontGlobalScale = 0.5f;
    if (!ImGui_ImplSDL2_InitForOpenGL(window, glContext) || !ImGui_ImplOpenGL3_Init(gfx::kGlslVersion)) {
        error = "the developer overlay could not start";
        ImGui::DestroyContext();
        return false;
    }
    ready_ = true;
    return true;
}

// The backends go before the context because they keep their state in it. Clearing ready_ makes a
// second call do nothing.
void DevOverlay::shutdown() {
    if (!ready_) return;
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    ready_ = false;
}

// The repeat test makes a held F1 or F2 switch once instead of flickering.
bool DevOverlay::handleEvent(const SDL_Event& event) {
    if (!ready_) return false;
    if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F1 && !event.key.repeat) {
        toggle();
        return true;
    }
    if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F2 && !event.key.repeat) {
        DebugDraw::setEnabled(!DebugDraw::enabled());
        return true;
    }
    // ImGui is fed even while the overlay is hidden, but then the game still gets the event.
    ImGui_ImplSDL2_ProcessEvent(&event);
    if (!visible_) return false;
    const ImGuiIO& io = ImGui::GetIO();
    const bool mouse = event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP ||
                       event.type == SDL_MOUSEMOTION || event.type == SDL_MOUSEWHEEL;
    const bool keys = event.type == SDL_KEYDOWN || event.type == SDL_KEYUP || event.type == SDL_TEXTINPUT;
    // These flags were worked out by the last NewFrame, so they tell whether ImGui wanted the
    // mouse or keyboard as of that frame.
    return (mouse && io.WantCaptureMouse) || (keys && io.WantCaptureKeyboard);
}

void DevOverlay::beginFrame() {
    if (!ready_) return;
    // Both backends come before ImGui::NewFrame, which reads the display size and elapsed time
    // that the SDL one fills in.
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
}

void DevOverlay::drawTree(GameObject& object) {
    ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
    if (object.childCount() == 0) flags |= ImGuiTreeNodeFlags_Leaf;
    if (&object == selected_) flags |= ImGuiTreeNodeFlags_Selected;
    if (!object.activeInHierarchy()) ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.6f, 0.6f, 0.6f, 1));
    // The object's address is the node's id, so siblings with the same name open and close
    // separately.
    const bool open = ImGui::TreeNodeEx(static_cast<void*>(&object), flags, "%s", object.name.c_str());
    if (!object.activeInHierarchy()) ImGui::PopStyleColor();
    if (ImGui::IsItemClicked()) {
        selected_ = &object;
        selectedPath_ = object.path();
    }
    if (open) {
        for (const auto& child : object.children()) drawTree(*child);
        // Only an open node may be popped; a leaf reports itself open as well, so it passes
        // through here too.
        ImGui::TreePop();
    }
}

void DevOverlay::drawDebugLines(const World& world, const glm::mat4& viewProjection, int width, int height) {
    if (!ready_ || !DebugDraw::enabled()) return;
    ImDrawList* list = ImGui::GetBackgroundDrawList();
    const glm::vec2 size(static_cast<float>(width), static_cast<float>(height));
    const float near = 1e-3f;
    for (const DebugDraw::Line& line : DebugDraw::lines(world)) {
        // Points stay in clip space until they are cut, because dividing by a w near zero or below
        // it would throw them far off or mirror them. With w of -1 and 3 the cut lies about a
        // quarter of the way along, where w equals near. The divisor cannot be zero, as one end is
        // below near and the other is not.
        glm::vec4 a = viewProjection * glm::vec4(line.from, 1.0f);
        glm::vec4 b = viewProjection * glm::vec4(line.to, 1.0f);
        if (a.w < near && b.w < near) continue;  // wholly behind the camera
        // Cut the part behind the camera off, so the segment does not flip across the screen.
        if (a.w < near) a = glm::mix(a, b, (near - a.w) / (b.w - a.w));
        if (b.w < near) b = glm::mix(b, a, (near - b.w) / (a.w - b.w));
        // Maps -1..1 to pixels and turns y over, since ImGui counts down from the top: x of 0.5 on
        // a width of 800 lands at 600, and y of 1 at 0.
        auto toScreen = [&](const glm::vec4& c) {
            const glm::vec2 ndc(c.x / c.w, c.y / c.w);
            return ImVec2((ndc.x * 0.5f + 0.5f) * size.x, (0.5f - ndc.y * 0.5f) * size.y);
        };
        const ImU32 colour = ImGui::ColorConvertFloat4ToU32(ImVec4(line.color.r, line.color.g, line.color.b, line.color.a));
        list->AddLine(toScreen(a), toScreen(b), colour, 2.0f);
    }
}

void DevOverlay::draw(World& world, const Stats& stats) {
    if (!ready_ || !visible_) return;
    const FrameTimings& t = world.timings();
    ImGui::SetNextWindowPos(ImVec2(10, 10), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(420, 560), ImGuiCond_FirstUseEver);
    ImGui::Begin("Developer (F1)");
    ImGui::Text("frame %lld   game time %.2f s   time scale %.2f", world.clock().frame, world.clock().gameTime,
                world.clock().scale);
    ImGui::Text("physics %.2f ms (%d steps)   game %.2f ms   render %.2f ms", t.physicsMs, t.physicsSteps, t.gameMs,
                stats.renderMs);
    ImGui::Text("%s", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    ImGui::Text("draw calls %d   items drawn %d   components %zu", stats.drawCalls, stats.itemsDrawn,
                world.liveComponentCount());
    bool debugView = DebugDraw::enabled();
    // The checkbox edits a local copy, which is handed back only on a click, so F2 and the box
    // stay in step.
    if (ImGui::Checkbox("debug view: sensing rays (F2)", &debugView)) DebugDraw::setEnabled(debugView);
    ImGui::Separator();
    ImGui::BeginChild("tree", ImVec2(0, 220), true);
    if (Scene* scene = world.activeScene())
        for (const auto& root : scene->roots) drawTree(*root);
    for (const auto& root : world.survivors()) drawTree(*root);
    ImGui::EndChild();
    // The selection is looked up again by path: the object may be gone after a scene change.
    GameObject* selected = selectedPath_.empty() ? nullptr : world.find(selectedPath_);
    // Drops a pointer to an object that is gone, so the next drawTree highlights what the
    // inspector shows.
    if (selected != selected_) selected_ = selected;
    if (selected) {
        ImGui::Text("%s  (%s)", selectedPath_.c_str(), selected->tag.c_str());
        const Vec3 p = selected->transform().position();
        ImGui::Text("position %.2f %.2f %.2f", p.x, p.y, p.z);
        for (const auto& c : selected->components()) {
            if (c.get() == &selected->transform()) continue;
            if (ImGui::CollapsingHeader(c->typeName().c_str(), ImGuiTreeNodeFlags_DefaultOpen)) {
                ImGui::Text("enabled = %s", c->enabled() ? "true" : "false");
                const TypeInfo& type = c->typeInfo();
                void* self = type.self(c.get());
                for (const FieldInfo& f : type.fields) ImGui::TextWrapped("%s = %s", f.name.c_str(), f.print(self).c_str());
            }
        }
    }
    ImGui::End();
}

void DevOverlay::endFrame() {
    // The frame is rendered even when draw returned early for a hidden overlay, because the HUD is
    // in it too.
    if (!ready_) return;
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace engine
