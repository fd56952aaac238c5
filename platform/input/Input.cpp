#include "platform/input/Input.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace engine {
namespace {
const char* const kKeyNames[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m",
                                 "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z",
                                 "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
                                 "space", "left_shift", "escape", "enter", "left", "right", "up", "down", "f1", "tab"};
// Checks the count only. The names must stand in the order of the Key values, because both lookups
// use the position as the key.
static_assert(std::size(kKeyNames) == static_cast<size_t>(Key::Count));
}  // namespace

std::optional<Key> parseKey(std::string_view name) {
    std::string lower(name);
    // The unsigned char matters: std::tolower is undefined for negative values, which a plain char
    // can hold.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    for (size_t i = 0; i < std::size(kKeyNames); ++i)
        if (lower == kKeyNames[i]) return static_cast<Key>(i);
    return std::nullopt;
}

// The key must be below Key::Count; it is used as an index unchecked.
const char* keyName(Key key) { return kKeyNames[static_cast<size_t>(key)]; }

std::string scriptNumber(float value) {
    // The shortest of these that reads back exactly keeps records small.
    char buf[32];
    // 0.5 passes at six digits, while 16777216 reads back wrongly until eight. Nine digits are
    // enough for any finite float.
    for (int digits = 6; digits <= 9; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(value));
        if (std::strtof(buf, nullptr) == value) break;
    }
    return buf;
}

std::string scriptWord(const std::string& word) {
    // An empty word is quoted as well, so that it still takes up a place on its line.
    if (!word.empty() && word.find_first_of(" \t\r\"#\\") == std::string::npos) return word;
    std::string quoted = "\"";
    for (char c : word) {
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

Input& Input::instance() {
    static Input input;
    return input;
}

bool Input::getKey(Key key) { return instance().frame_.keys[static_cast<size_t>(key)]; }
// Reads the noted presses, not a difference between frames, so a key released and pressed again
// between two frames still counts as a new press.
bool Input::getKeyDown(Key key) { return instance().framePressed_.keys[static_cast<size_t>(key)]; }
bool Input::getKeyUp(Key key) {
    const size_t k = static_cast<size_t>(key);
    return !instance().frame_.keys[k] && instance().previous_.keys[k];
}

bool Input::buttonIn(const Snapshot& s, std::string_view name) const {
    // The space key doubles as the "Jump" button, for held and newly pressed alike, as both
    // getters come through here.
    if (name == "Jump" && s.keys[static_cast<size_t>(Key::Space)]) return true;
    auto it = s.buttons.find(name);
    return it != s.buttons.end() && it->second;
}

bool Input::getButton(std::string_view name) { return instance().buttonIn(instance().frame_, name); }
bool Input::getButtonDown(std::string_view name) { return instance().buttonIn(instance().framePressed_, name); }

float Input::getAxis(std::string_view name) {
    Input& in = instance();
    // A value set for the axis wins over the keys, even when it is 0; clearAxis gives the axis
    // back to them.
    if (auto it = in.frameAxes_.find(name); it != in.frameAxes_.end()) return it->second;
    auto held = [&](Key k) { return in.frame_.keys[static_cast<size_t>(k)] ? 1.0f : 0.0f; };
    // Right and D together make 2, which is clamped to 1; Right and A cancel out to 0.
    if (name == "Horizontal")
        return std::clamp(held(Key::Right) + held(Key::D) - held(Key::Left) - held(Key::A), -1.0f, 1.0f);
    if (name == "Vertical") return std::clamp(held(Key::Up) + held(Key::W) - held(Key::Down) - held(Key::S), -1.0f, 1.0f);
    return 0.0f;
}

glm::vec2 Input::pointerPosition() { return instance().framePointer_; }
bool Input::pointerHeld() { return instance().framePointerHeld_; }
const std::vector<Touch>& Input::touches() { return instance().frameTouches_; }

void Input::setKey(Key key, bool down) {
    const size_t k = static_cast<size_t>(key);
    // The journal line and the press test both compare with the old state, so live_ is written
    // last.
    if (journaling() && live_.keys[k] != down) journal_(std::string("key ") + (down ? "down " : "up ") + keyName(key));
    if (down && !live_.keys[k]) pressed_.keys[k] = true;  // a key's repeats are no new press
    live_.keys[k] = down;
}
void Input::setAxis(const std::string& name, float value) {
    value = std::clamp(value, -1.0f, 1.0f);
    if (journaling()) journal_("axis " + scriptWord(name) + " " + scriptNumber(value));
    axes_[name] = value;
    // Remembers the last non-zero value, so an axis pushed to 1 and returned to 0 between two
    // frames still shows 1 for one frame.
    if (value != 0.0f) axisPulses_[name] = value;
}
void Input::clearAxis(const std::string& name) {
    if (journaling() && axes_.count(name)) journal_("axis " + scriptWord(name) + " off");
    axes_.erase(name);
}
void Input::setButton(const std::string& name, bool down) {
    bool& held = live_.buttons[name];
    if (journaling() && held != down) journal_(std::string("button ") + (down ? "down " : "up ") + scriptWord(name));
    // `held` refers to the map entry, created as false for a new name, so it is tested before it
    // is overwritten.
    if (down && !held) pressed_.buttons[name] = true;
    held = down;
}
void Input::setPointer(glm::vec2 position, bool held) {
    if (journaling())
        journal_(std::string("pointer ") + (held ? "down " : "up ") + scriptNumber(position.x) + " " +
                 scriptNumber(position.y));
    // The place of the press is kept apart because the pointer may move on before the frame that
    // shows the click.
    if (held && !pointerHeld_) {
        pointerPressed_ = true;
        pointerPressedAt_ = position;
    }
    pointer_ = position;
    pointerHeld_ = held;
}
void Input::setPointerPosition(glm::vec2 position) {
    if (journaling() && position != pointer_)
        journal_("pointer move " + scriptNumber(position.x) + " " + scriptNumber(position.y));
    pointer_ = position;
}

// A touch is ending once released, whether or not a frame has seen it yet.
namespace {
bool ending(const Touch& t) { return t.phase == Touch::Phase::Ended || t.endPending; }
}  // namespace

Touch* Input::liveTouch(int id) {
    // The newest touch of that id: an earlier one is ending, waiting for its frames.
    for (auto it = liveTouches_.rbegin(); it != liveTouches_.rend(); ++it)
        if (it->id == id) return &*it;
    return nullptr;
}

void Input::touchDown(int id, glm::vec2 position) {
    if (journaling())
        journal_("finger down " + std::to_string(id) + " " + scriptNumber(position.x) + " " + scriptNumber(position.y));
    Touch* t = liveTouch(id);
    if (t && !ending(*t)) {
        t->position = position;
        return;
    }
    // A new touch, even when one of the same id has just ended unseen (the finger lifted and put
    // down again between two frames): it waits behind that one.
    liveTouches_.push_back({id, position, Touch::Phase::Began});
}

void Input::touchMove(int id, glm::vec2 position) {
    if (journaling())
        journal_("finger move " + std::to_string(id) + " " + scriptNumber(position.x) + " " + scriptNumber(position.y));
    if (Touch* t = liveTouch(id); t && !ending(*t)) t->position = position;
}

void Input::touchUp(int id) {
    if (journaling()) journal_("finger up " + std::to_string(id));
    Touch* t = liveTouch(id);
    if (!t || ending(*t)) return;
    if (t->phase == Touch::Phase::Began) {
        t->endPending = true;
    } else {
        t->phase = Touch::Phase::Ended;
    }
}

void Input::releaseAll() {
    if (journaling()) journal_("release-all");
    live_ = {};
    pressed_ = {};
    axes_.clear();
    axisPulses_.clear();
    pointerHeld_ = false;
    pointerPressed_ = false;
    // Every finger lets go where it is; touches still waiting behind an ending one never began.
    std::vector<Touch> current;
    for (const Touch& t : liveTouches_)
        if (std::none_of(current.begin(), current.end(), [&](const Touch& c) { return c.id == t.id; })) current.push_back(t);
    liveTouches_ = std::move(current);
    for (auto& t : liveTouches_) t.phase = Touch::Phase::Ended;
}

void Input::beginFrame() {
    previous_ = frame_;
    frame_ = live_;
    // A press already released is held for this one frame; the release shows in the next.
    for (size_t k = 0; k < frame_.keys.size(); ++k) frame_.keys[k] = frame_.keys[k] || pressed_.keys[k];
    for (const auto& [name, down] : pressed_.buttons)
        if (down) frame_.buttons[name] = true;
    framePressed_ = std::move(pressed_);
    pressed_ = {};
    frameAxes_ = axes_;
    for (const auto& [name, value] : axisPulses_) {
        auto it = frameAxes_.find(name);
        if (it == frameAxes_.end() || it->second == 0.0f) frameAxes_[name] = value;
    }
    axisPulses_.clear();
    // A click released before the frame is held for it where it was pressed.
    const bool clicked = pointerPressed_ && !pointerHeld_;
    framePointer_ = clicked ? pointerPressedAt_ : pointer_;
    framePointerHeld_ = pointerHeld_ || pointerPressed_;
    pointerPressed_ = false;
    // A touch reported as ended is seen ended for one frame, then forgotten; a new one is
    // "began" for one frame, then "held". A frame sees one touch per id: the oldest; a newer
    // one of the same id shows once that one is gone.
    frameTouches_.clear();
    std::vector<Touch> kept;
    for (const Touch& t : liveTouches_) {
        const bool waiting = std::any_of(frameTouches_.begin(), frameTouches_.end(),
                                         [&](const Touch& seen) { return seen.id == t.id; });
        if (waiting) {
            kept.push_back(t);
            continue;
        }
        frameTouches_.push_back(t);
        if (t.phase == Touch::Phase::Ended) continue;
        Touch next = t;
        next.phase = t.endPending ? Touch::Phase::Ended : Touch::Phase::Held;
        next.endPending = false;
        kept.push_back(next);
    }
    liveTouches_ = std::move(kept);
}

}  // namespace engine
