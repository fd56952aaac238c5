// platform/input/Input.h — what the player is pressing, as the game reads it.
//
// Feeders (the window presenter, the script player) change the state at any time; the world
// takes a snapshot at the start of every frame, so "held this frame" and "pressed this frame"
// mean the same in every callback of that frame, physics steps included.
// Every press counts, even one released before the next snapshot (a quick tap on a slow
// frame): a key, button or mouse button pressed and released between two frames is seen held
// (and pressed) for one frame and released in the next, as a touch is; an axis set away from 0
// and back between two frames shows its last non-zero value for one frame. A finger lifted and
// put down again between two frames (a new touch with the same id) is a second touch: the first
// ends in its frame, the second begins in the next.
// Axes: "Horizontal" and "Vertical" from the arrow keys and WASD (−1..1, no smoothing);
// "HorizontalJoystick" and "VerticalJoystick" from the on-screen stick; "LookHorizontal" and
// "LookVertical" from a pad's right stick (right and up positive: the walking camera looks
// round; a finger or the mouse dragged on open screen does the same); any axis can be held at
// a value by a feeder (`axis NAME VALUE` in scripts) until changed. Button "Jump" = space.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

namespace engine {

enum class Key {
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
    Space, LeftShift, Escape, Enter, Left, Right, Up, Down, F1, Tab,
    Count
};

// "f", "F", "7", "space", "left_shift", "escape", "enter", "left", "right", "up", "down", "f1", "tab".
std::optional<Key> parseKey(std::string_view name);
const char* keyName(Key key);

struct Touch {
    int id = 0;
    glm::vec2 position{0.0f};
    enum class Phase { Began, Held, Ended } phase = Phase::Began;
    // Internal: released before any frame saw it (a quick tap); it is shown as began for one
    // frame and ended in the next, so a tap is never lost.
    bool endPending = false;
};

class Input {
public:
    static Input& instance();

    // ---- queries (game code) ----
    static bool getKey(Key key);
    static bool getKeyDown(Key key);
    static bool getKeyUp(Key key);
    static float getAxis(std::string_view name);
    static bool getButton(std::string_view name);
    static bool getButtonDown(std::string_view name);
    static glm::vec2 pointerPosition();
    static bool pointerHeld();
    static const std::vector<Touch>& touches();

    // ---- feeders ----
    void setKey(Key key, bool down);
    void setAxis(const std::string& name, float value);
    void clearAxis(const std::string& name);
    void setButton(const std::string& name, bool down);
    void setPointer(glm::vec2 position, bool held);
    void setPointerPosition(glm::vec2 position);  // a move: held or not as it was
    // Touches by id (several at once); a touch ends when released.
    void touchDown(int id, glm::vec2 position);
    void touchMove(int id, glm::vec2 position);
    void touchUp(int id);
    void releaseAll();

    // While a journal is set, every feeder call that changes something is told to it as the
    // script line that makes the same change (the session recorder listens while the window's
    // events are read). `note` passes on a line about outside events that are not input
    // (focus, window size).
    // `setJournalOpen(false)` holds it while the frame runs (the game's own feeds, such as the
    // on-screen stick, are the game's doing, not the player's).
    void setJournal(std::function<void(const std::string&)> journal) { journal_ = std::move(journal); }
    void setJournalOpen(bool open) { journalOpen_ = open; }
    void note(const std::string& line) {
        if (journaling()) journal_(line);
    }

    // Snapshot for the coming frame (called by the main loop before World::frame).
    void beginFrame();

private:
    struct Snapshot {
        std::array<bool, static_cast<size_t>(Key::Count)> keys{};
        std::map<std::string, bool, std::less<>> buttons;
    };
    bool buttonIn(const Snapshot& s, std::string_view name) const;
    bool journaling() const { return journalOpen_ && journal_; }
    Touch* liveTouch(int id);

    Snapshot live_, frame_, previous_;
    // Presses since the last snapshot (made this frame's "down" and held for it).
    Snapshot pressed_, framePressed_;
    std::map<std::string, float, std::less<>> axes_, frameAxes_;
    std::map<std::string, float, std::less<>> axisPulses_;  // last non-zero value since the snapshot
    glm::vec2 pointer_{0.0f}, framePointer_{0.0f}, pointerPressedAt_{0.0f};
    bool pointerHeld_ = false, framePointerHeld_ = false, pointerPressed_ = false;
    std::vector<Touch> liveTouches_, frameTouches_;
    std::function<void(const std::string&)> journal_;
    bool journalOpen_ = true;
};

// A number as a script word that reads back to the same float.
std::string scriptNumber(float value);
// A word as a script word (quoted when it holds a space, a quote or a '#').
std::string scriptWord(const std::string& word);

}  // namespace engine
