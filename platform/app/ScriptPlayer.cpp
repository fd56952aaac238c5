/*
 * Turns script text into checked commands and plays them between the frames of a world. Loading
 * splits each line into words, verifies a record's sums and header, and passes each command to its
 * check, so a bad line stops the load before anything has run. beforeFrame then runs commands
 * until one asks for time, and afterFrame counts that time down and lets go of tapped keys and
 * buttons. A table holds the check and the run step of a built-in command side by side, and the
 * run step relies on what the check accepted. Commands act on shared state outside the player:
 * Input, Screen and the current PrefStore.
 */
#include "platform/app/ScriptPlayer.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <version>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneGlue.h"
#include "platform/core/SceneManager.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/render/Screen.h"
#include "platform/store/PrefStore.h"
#include "platform/ui/Button.h"

namespace engine {
namespace {
// Script touches name their finger 0..9 (several may be down at once).
constexpr long long kLastFinger = 9;

// The map lives inside the function, so it is built on first use and a command can be registered
// from another file's static initialiser. Registrations are shared by all players in the process.
std::map<std::string, ScriptPlayer::Extension>& extensions() {
    static std::map<std::string, ScriptPlayer::Extension> e;
    return e;
}

// Numbers are read whole or not at all: no leading spaces or '+', no hexadecimal, nothing left
// over, and a value out of range is refused rather than clamped or wrapped.
bool parseNumber(const std::string& text, double& out) {
#if defined(__cpp_lib_to_chars)
    // from_chars stops at the first character that does not belong to the number, so "12abc"
    // leaves ptr before end and is refused. It also reads "inf" and "nan", which is why the result
    // has to pass isfinite. After a refusal `out` may already hold the part that was read; callers
    // must go by the return value.
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, out, std::chars_format::general);
    return !text.empty() && ec == std::errc() && ptr == end && std::isfinite(out);
#else
    // No floating from_chars in this standard library: strtod, without the forms it accepts
    // beyond from_chars (leading space, '+', hexadecimal).
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0])) || text[0] == '+' ||
        text.find_first_of("xX") != std::string::npos)
        return false;
    // strtod reports a range error through errno and does not clear it on success. An ERANGE left
    // by an earlier call would otherwise refuse a good number here.
    errno = 0;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size() && errno != ERANGE && std::isfinite(out);
#endif
}

// Takes a leading '-' but no fraction: "3.5" stops at the dot and is refused instead of becoming
// 3. The range is that of long long; callers that store an int test the narrower range themselves.
bool parseInt(const std::string& text, long long& out) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, out, 10);
    return !text.empty() && ec == std::errc() && ptr == end;
}

// A number that fits a float (positions, axis values, saved floats).
bool parseFloat(const std::string& text, float& out) {
    // The range is tested on the double, because converting a double beyond the float range is
    // undefined: "1e39" is a fine double but is refused here. Very small values pass and become 0,
    // as "1e-50" does. On refusal `out` is left as it was.
    double d = 0;
    if (!parseNumber(text, d) || std::abs(d) > std::numeric_limits<float>::max()) return false;
    out = static_cast<float>(d);
    return true;
}

// Gives 0 for text that is no float, so it belongs only where a check has already accepted the
// word.
float floatOf(const std::string& text) {
    float f = 0;
    parseFloat(text, f);  // checked when the script was loaded
    return f;
}

// "Type.member" with a registered type.
struct Member {
    // Points into the type registry and is not owned. It stays null until splitMember or
    // splitTarget has succeeded.
    const TypeInfo* type = nullptr;
    std::string member;
};
// Splits at the first dot, so "Type.a.b" gives the member "a.b". An unregistered type yields
// nothing, which lets splitTarget go on and try the word as a path. Whether the type has such a
// member is left to the caller.
std::optional<Member> splitMember(const std::string& word) {
    const size_t dot = word.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == word.size()) return std::nullopt;
    const TypeInfo* type = TypeRegistry::instance().find(std::string_view(word).substr(0, dot));
    if (!type) return std::nullopt;
    return Member{type, word.substr(dot + 1)};
}

// Tests the shape alone, without asking the registry. Comparing it with splitMember tells a
// misspelt type from a word that was not meant as a member, and so picks the error message.
bool looksLikeMember(const std::string& word) {
    const size_t dot = word.find('.');
    return dot != std::string::npos && dot > 0 && dot + 1 < word.size();
}

// A command's words split into an optional path and a Type.member word.
struct Target {
    // Empty and meaningless unless hasPath is set; without a path, componentOn searches the whole
    // world.
    std::string path;
    bool hasPath = false;
    Member member;
    size_t next = 0;  // index of the first word after the member
};

// words[0] is the command. A member word either comes first or right after a path.
bool splitTarget(const std::vector<std::string>& words, size_t from, Target& out, std::string& error) {
    // The first word is tried as a member before it is taken as a path. For "set Car.speed 5",
    // with Car registered, next becomes 2 and words[2] is the value; for "set /City/Car Car.speed
    // 5" the path is words[1] and next becomes 3. An object whose path reads like a registered
    // type and a member therefore cannot be given as a path here.
    if (from < words.size()) {
        if (auto m = splitMember(words[from])) {
            out.member = *m;
            out.next = from + 1;
            return true;
        }
    }
    if (from + 1 < words.size()) {
        if (auto m = splitMember(words[from + 1])) {
            out.path = words[from];
            out.hasPath = true;
            out.member = *m;
            out.next = from + 2;
            return true;
        }
        // A path followed by a member-shaped word whose type is unknown: naming that word helps
        // more than the general message about the expected form.
        if (looksLikeMember(words[from + 1])) {
            error = "unknown component type in '" + words[from + 1] + "'";
            return false;
        }
    }
    if (from < words.size() && looksLikeMember(words[from]))
        error = "unknown component type in '" + words[from] + "'";
    else
        error = "expected [PATH] COMPONENT.MEMBER";
    return false;
}

// With a path, the component must sit on exactly that object. Without one, the first component of
// the type that the visit meets is taken, hidden objects included, so a script that needs a
// particular one of several has to give its path. Null comes with a message in `error`, which
// callers put behind the command's name.
Component* componentOn(World& world, const Target& t, std::string& error) {
    if (t.hasPath) {
        GameObject* o = world.find(t.path);
        if (!o) {
            error = "no object at path '" + t.path + "'";
            return nullptr;
        }
        Component* c = o->getComponent(*t.member.type);
        if (!c) error = "object " + t.path + " has no " + t.member.type->name;
        return c;
    }
    Component* found = nullptr;
    // The visitor returns true to go on, so the walk ends as soon as a component is found. Going
    // on would overwrite `found` with the next object's result.
    world.visit(true, [&](GameObject& o) {
        found = o.getComponent(*t.member.type);
        return found == nullptr;
    });
    if (!found) error = "no " + t.member.type->name + " in the loaded scenes";
    return found;
}

// The component a command's [PATH] COMPONENT.MEMBER words name (their form checked at load).
Component* commandComponent(World& world, const std::vector<std::string>& words, Target& t, std::string& error) {
    // The result is not tested because the same words passed splitTarget at load. The call is
    // still needed: it fills `t`, from which the callers read the member and the index of the
    // first argument.
    splitTarget(words, 1, t, error);
    return componentOn(world, t, error);
}

// "enabled" belongs to Component itself and not to the reflected fields, so it is answered first.
// hasField makes the same exception and the two have to agree. An unknown field prints as empty
// text; checked commands do not get that far.
std::string printField(Component& c, const std::string& field) {
    if (field == "enabled") return c.enabled() ? "true" : "false";
    const FieldInfo* f = c.typeInfo().field(field);
    return f ? f->print(c.typeInfo().self(&c)) : "";
}

bool hasField(const TypeInfo& type, const std::string& field) { return field == "enabled" || type.field(field); }

bool memberIsField(const Target& t, std::string& error) {
    if (hasField(*t.member.type, t.member.member)) return true;
    error = t.member.type->name + " has no field '" + t.member.member + "'";
    return false;
}

// Compares as numbers when both sides parse as numbers, else as text. The tolerance is 1e-5 of the
// larger magnitude, and at least 1e-5: 2000 and 2000.01 count as equal, since the allowance is
// about 0.02. "<" and ">" have no tolerance, so 1.000001 is both "== 1" and "> 1". Text knows only
// == and !=; the ordering operators are false for it.
bool compareValues(const std::string& actual, const std::string& op, const std::string& expected) {
    double a = 0, e = 0;
    const bool numeric = parseNumber(actual, a) && parseNumber(expected, e);
    if (numeric) {
        const double tol = 1e-5 * std::max(1.0, std::max(std::abs(a), std::abs(e)));
        if (op == "==") return std::abs(a - e) <= tol;
        if (op == "!=") return std::abs(a - e) > tol;
        if (op == "<") return a < e;
        if (op == ">") return a > e;
        if (op == "<=") return a <= e + tol;
        if (op == ">=") return a >= e - tol;
    }
    if (op == "==") return actual == expected;
    if (op == "!=") return actual != expected;
    return false;
}

// The operators the `expect` check accepts at load. Each needs its branch in compareValues: one
// listed here alone would pass the load and then fail whenever it is used.
const char* const kCompare[] = {"==", "!=", "<", ">", "<=", ">="};

std::string vec3Text(const glm::vec3& v) {
    return formatFloat(v.x) + " " + formatFloat(v.y) + " " + formatFloat(v.z);
}

// The first command of the text is `record`.
bool startsAsRecord(std::string_view text) {
    // Blank lines and comments are skipped, because a record opens with a comment line. The first
    // other line decides, and the word must be followed by a space.
    size_t from = 0;
    while (from < text.size()) {
        // For a last line without a newline, find gives npos; min turns that into the end of the
        // text, so the line is still looked at and the loop then ends.
        const size_t nl = std::min(text.find('\n', from), text.size());
        const std::string_view line = text.substr(from, nl - from);
        const size_t first = line.find_first_not_of(" \t\r");
        if (first != std::string_view::npos && line[first] != '#') return line.substr(first).rfind("record ", 0) == 0;
        from = nl + 1;
    }
    return false;
}

// The lower bound is tested on the float, after the conversion, so a value too small for a float
// is refused as 0 instead of becoming a frame of no duration.
bool parseFrameSeconds(const std::string& text, float& out) {
    return parseFloat(text, out) && out > 0.0f && out <= 60.0f;
}

// Options a record may carry: the ones that shape the session, not where its files go.
bool recordMayCarry(const std::string& option) {
    // This is a list of refusals: another word starting with "--" passes here and is left to the
    // command-line parser. A new option that says where files go or how the program runs has to be
    // added, or a record could carry it.
    static const char* const kRefused[] = {"--headless", "--data-dir", "--script", "--record", "--replay", "--log",
                                           "--content",  "--check",    "--screenshot", "--help", "--version", "-h"};
    if (option.rfind("--", 0) != 0) return false;
    return std::find(std::begin(kRefused), std::end(kRefused), option) == std::end(kRefused);
}

}  // namespace

#ifndef CITYDRIVE_VERSION
// Used when the build does not define the version. Recorder writes this text into a record and
// loadText demands an exact match, so changing it makes records written before the change
// unplayable.
#define CITYDRIVE_VERSION "0.1.0"
#endif
const char* ScriptPlayer::gameVersion() { return CITYDRIVE_VERSION; }

// Folds one line into the running sum: XOR a byte, then multiply, wrapping at 64 bits. Recorder
// uses this same function when writing, so a change here breaks the sums of existing records.
// Bytes are taken as unsigned so the result does not depend on the platform's char. Ending with
// the newline makes the lines "ab", "c" differ from "a", "bc".
std::uint64_t ScriptPlayer::sumStep(std::uint64_t sum, std::string_view line) {
    for (unsigned char c : line) sum = (sum ^ c) * 1099511628211ull;
    return (sum ^ static_cast<unsigned char>('\n')) * 1099511628211ull;
}

// Registering a name again replaces the earlier extension. It has to happen before a script that
// uses the command is loaded, since check looks the name up then. A built-in command of the same
// name wins, because check and run both search the built-in table first.
void ScriptPlayer::addCommand(const std::string& name, Extension extension) { extensions()[name] = std::move(extension); }

// Splits one line into words. Quotes may start inside a word and join with what stands next to
// them: ab"c d" is the single word abc d. On failure `words` may hold the words before the fault,
// so it is not to be used.
bool ScriptPlayer::tokenize(const std::string& text, std::vector<std::string>& words, std::string& error) {
    words.clear();
    std::string current;
    // inWord is kept apart from `current` being empty so that "" gives an empty word. Without it
    // an empty text value, such as one Recorder writes for a saved key, would drop out and the
    // command would be one word short.
    bool inWord = false, inQuote = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\0') {
            error = "a NUL byte in the line (column " + std::to_string(i + 1) + ")";
            return false;
        }
        if (inQuote) {
            // Just two escapes exist, \" and \\. A backslash before another character stays as it
            // is, so "a\nb" keeps its four characters and does not turn into a line break.
            if (c == '\\' && i + 1 < text.size() && (text[i + 1] == '"' || text[i + 1] == '\\')) {
                current += text[++i];
            } else if (c == '"') {
                inQuote = false;
            } else {
                current += c;
            }
            continue;
        }
        // Outside quotes a '#' ends the line even in the middle of a word: a#b gives the word a. A
        // value containing '#' has to be quoted.
        if (c == '#') break;
        if (c == '"') {
            inQuote = true;
            inWord = true;
        } else if (c == ' ' || c == '\t' || c == '\r') {
            if (inWord) words.push_back(current);
            current.clear();
            inWord = false;
        } else {
            current += c;
            inWord = true;
        }
    }
    // The caller passes one line at a time, so a quoted word cannot run on into the next line.
    if (inQuote) {
        error = "unterminated quote";
        return false;
    }
    if (inWord) words.push_back(current);
    return true;
}

bool ScriptPlayer::loadFile(const std::string& file, std::string& error) {
    // Asked first because opening a directory as a stream can succeed on some systems and fail
    // only at the first read, which would give a less useful message.
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec)) {
        error = file + ": cannot read the script: it is a directory";
        return false;
    }
    // Binary, so that no line ending is translated: a record's sums are taken over the exact
    // bytes.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file + ": cannot read the script";
        return false;
    }
    // Read in pieces up to a limit: a device or pipe given as a script (/dev/zero) never ends.
    std::string text;
    char piece[65536];
    // The last read is usually short and sets the fail state, yet its bytes count, hence the
    // gcount test. A file of 70000 bytes gives 65536, then 4464 with read reporting failure, then
    // 0, which ends the loop.
    while (in.read(piece, sizeof piece) || in.gcount() > 0) {
        text.append(piece, static_cast<size_t>(in.gcount()));
        // Tested after the append, so the text can pass the limit by at most one piece before it
        // is refused.
        if (text.size() > kMaxScriptBytes) {
            error = file + ": cannot read the script: larger than " + std::to_string(kMaxScriptBytes >> 20) + " MB";
            return false;
        }
    }
    // The loop also ends on an input error. bad() tells that from the normal end of the file, so
    // half a script is not taken for a whole one.
    if (in.bad()) {
        error = file + ": cannot read the script";
        return false;
    }
    return loadText(file, text, error);
}

bool ScriptPlayer::loadText(const std::string& name, const std::string& text, std::string& error) {
    // Forgets what an earlier load parsed. When this load fails, the lines before the bad one
    // remain in lines_, so a player whose load returned false is not to be played.
    file_ = name;
    lines_.clear();
    isRecord_ = false;
    recordOptions_.clear();
    recordProgress_.clear();
    // A session that died while recording leaves its record with zero bytes after its last
    // line (room the file had grown for more): the record ends there.
    std::string_view body = text;
    // The zero bytes are dropped only from a record whose last other byte is a newline: "frame
    // 0.1\n" followed by zeros ends at that newline. If the zeros follow half a line they stay,
    // and the line is reported as cut off below. In an ordinary script they also stay, and
    // tokenize refuses them.
    if (const size_t last = body.find_last_not_of('\0');
        last != std::string_view::npos && last + 1 < body.size() && body[last] == '\n' && startsAsRecord(body))
        body = body.substr(0, last + 1);
    std::istringstream in{std::string(body)};
    std::string raw;
    int number = 0;
    // A record checks itself: sums over its lines, its header first, nothing cut off.
    std::uint64_t sum = kSumStart;
    // First line covered by the running sum; it serves the error message alone.
    int sumFrom = 1;
    // True until the first command is kept for playing. While it holds, `option` and `pref set`
    // lines of a record are set aside as the session's starting state.
    bool header = true;
    while (std::getline(in, raw)) {
        ++number;
        Line line;
        line.number = number;
        std::string why;
        auto bad = [&](const std::string& message) {
            error = name + ":" + std::to_string(number) + ": " + message;
            return false;
        };
        // When getline has read a line and the stream is at its end, that line had no newline. The
        // missing newline must be caught here because the rest can still be a valid command:
        // "frame 0.0167" cut to "frame 0.01" would play with the wrong duration.
        if (isRecord_ && in.eof() && !body.empty() && body.back() != '\n')
            return bad("the record is cut off in this line");
        if (!tokenize(raw, line.words, why)) return bad(why);
        // A sum line is compared and then skipped before the hashing below, because Recorder
        // leaves its sum lines out of the sum too. A record without a closing sum still loads, as
        // a killed session leaves none.
        if (!line.words.empty() && line.words[0] == "sum") {
            if (!isRecord_) return bad("a sum line outside a record (a record starts with 'record VERSION')");
            if (line.words.size() != 2) return bad("usage: sum HEX");
            char want[32];
            // Compared as text, so it must have the form Recorder writes: 16 lower-case digits
            // with leading zeros.
            std::snprintf(want, sizeof want, "%016llx", static_cast<unsigned long long>(sum));
            if (line.words[1] != want)
                return bad("the record was changed after it was written: lines " + std::to_string(sumFrom) + " to " +
                           std::to_string(number - 1) + " do not match their sum");
            sum = kSumStart;
            sumFrom = number + 1;
            continue;
        }
        // The raw line is hashed before comments and blank lines are skipped, because Recorder
        // hashes its comment lines as well. It also runs before `record` has been seen, so that
        // the lines up to and including that one are part of the first sum.
        sum = sumStep(sum, raw);
        if (line.words.empty()) continue;
        const std::string& cmd = line.words[0];
        if (cmd == "record") {
            // isRecord_ is tested besides lines_ because the record line itself is not kept there:
            // a second one directly after the first would otherwise pass.
            if (!lines_.empty() || isRecord_) return bad("'record' must be the first command of a record");
            if (line.words.size() != 2) return bad("usage: record VERSION");
            if (line.words[1] != gameVersion())
                return bad("a record of version " + line.words[1] + " of the game; this is version " + gameVersion() +
                           ", which does not play it back");
            isRecord_ = true;
            continue;
        }
        if (cmd == "option") {
            if (!isRecord_ || !header) return bad("'option' lines belong to a record's header, right after 'record'");
            if (line.words.size() < 2 || line.words.size() > 3 || !recordMayCarry(line.words[1]))
                return bad("usage: option --NAME [VALUE] (an option that shapes the session, not --data-dir, --script ...)");
            // Name and value are stored one after the other as separate words, the form in which
            // applyRecordOptions appends them to the program's arguments.
            recordOptions_.insert(recordOptions_.end(), line.words.begin() + 1, line.words.end());
            continue;
        }
        if (!check(line, why)) return bad(why);
        // A record's saved values are kept apart so they can be in the store before the first
        // frame, through applyRecordProgress. The words are pref, set, KIND, KEY, VALUE, and have
        // just passed the check, so the numbers are known to be good. The header stays open. In an
        // ordinary script, or after the first kept command, `pref set` is played in its place like
        // other commands.
        if (isRecord_ && header && cmd == "pref" && line.words.size() == 5 && line.words[1] == "set") {
            recordProgress_.push_back({line.words[2], line.words[3], line.words[4]});
            continue;
        }
        header = false;
        // cmd refers to a word inside `line`, so it must not be read after this move.
        lines_.push_back(std::move(line));
    }
    return true;
}

// Returns false so that a command can end with `return fail(...)`. The message is never empty,
// since it carries the file and line even when `message` is blank; beforeFrame depends on that to
// keep reporting the failure on later calls.
bool ScriptPlayer::fail(const Line& line, const std::string& message) {
    failure_ = file_ + ":" + std::to_string(line.number) + ": " + message;
    return false;
}

// Names the next command that has not been started, for a run that ends early. There is none after
// `quit` or once the last command has been started, even if the time that command asked for is not
// over.
std::optional<std::string> ScriptPlayer::firstUnplayed() const {
    if (quit_ || next_ >= lines_.size()) return std::nullopt;
    return file_ + ":" + std::to_string(lines_[next_].number);
}

// Writes into whichever store is current, so the caller has to make the replay's own store current
// first. The values passed the `pref` check at load, which held the whole numbers to 32 bits, so
// the cast loses nothing.
void ScriptPlayer::applyRecordProgress() const {
    PrefStore* store = PrefStore::current();
    if (!store) return;
    for (const Progress& p : recordProgress_) {
        long long whole = 0;
        if (p.kind == "int" && parseInt(p.value, whole)) store->setInt(p.key, static_cast<int>(whole));
        if (p.kind == "float") store->setFloat(p.key, floatOf(p.value));
        if (p.kind == "text") store->setString(p.key, p.value);
    }
}

// Runs commands until one needs frames to pass, then reports Running. With "key down w" followed
// by "frame 0.0167", both run in a single call; the caller runs the frame, calls afterFrame, and
// the next call goes on with the line after. Failed and Quit repeat on further calls. "frames 0"
// and "wait 0" ask for nothing, so the loop goes straight on.
ScriptPlayer::Status ScriptPlayer::beforeFrame(World& world) {
    if (!failure_.empty()) return Status::Failed;
    if (quit_) return Status::Quit;
    // The small allowance absorbs the rounding left by subtracting frame durations; without it
    // such a crumb could cost a wait one extra frame.
    while (framesLeft_ == 0 && secondsLeft_ <= 1e-9 && next_ < lines_.size()) {
        // next_ moves on before the command runs, so after a failure firstUnplayed names the
        // command behind the failed one. `line` refers into lines_, which must not change while a
        // command runs.
        const Line& line = lines_[next_++];
        if (!run(world, line)) return Status::Failed;
        if (quit_) return Status::Quit;
    }
    if (framesLeft_ > 0 || secondsLeft_ > 1e-9) return Status::Running;
    return Status::Finished;
}

// Must follow each frame that beforeFrame allowed, with the duration that frame ran with;
// otherwise waits do not end and taps are not released.
void ScriptPlayer::afterFrame(float seconds) {
    if (framesLeft_ > 0) --framesLeft_;
    // The fixed duration lasts for the whole run of frames: "frames 12 0.0167" keeps it for twelve
    // frames and drops it with the twelfth.
    if (framesLeft_ == 0) frameSeconds_.reset();
    // A wait ends with the first frame that reaches it, and what goes beyond is dropped. "wait
    // 0.05" with frames of 0.02 leaves 0.03, then 0.01, then less than 0, which becomes 0: three
    // frames.
    if (secondsLeft_ > 0) secondsLeft_ -= seconds;
    if (secondsLeft_ < 1e-9) secondsLeft_ = 0;
    for (auto& t : taps_) {
        // A tap starts with framesLeft 1, so it is held through the one frame that follows the
        // command and is let go here, before the script's next command runs.
        if (--t.framesLeft > 0) continue;
        if (t.kind == Tap::Kind::Key) {
            Input::instance().setKey(static_cast<Key>(t.key), false);
        } else {
            Input::instance().setButton(t.name, false);
        }
    }
    // Removed after the loop, because erasing from taps_ while walking it would invalidate the
    // walk.
    std::erase_if(taps_, [](const Tap& t) { return t.framesLeft <= 0; });
}

// ---- the commands ----------------------------------------------------------------------------

namespace {
// Passes `ok` through and writes the message only when it is false, so a check can return the
// result directly.
bool usage(bool ok, const std::string& text, std::string& error) {
    if (!ok) error = "usage: " + text;
    return ok;
}
}  // namespace

// Every built-in command, its check at load time beside what it does when it runs. The
// words handed to both include the command's own name (w[0]); a check sees n = the arguments.
struct ScriptPlayer::Command {
    // A check must test n before it reads an argument; the conditions below rely on && and ||
    // stopping early for this. The run step then reads its words without counting or validating
    // them again, so loosening a check means revisiting the run step beside it.
    std::function<bool(const std::vector<std::string>& w, size_t n, std::string& error)> check;
    std::function<bool(ScriptPlayer& player, World& world, const Line& line)> run;
};

// The table is built once, on the first call, and not changed afterwards. Command is nested in
// ScriptPlayer, and its lambdas are written inside this member function, so they can reach the
// player's private state.
const std::map<std::string, ScriptPlayer::Command, std::less<>>& ScriptPlayer::commands() {
    using Words = std::vector<std::string>;
    static const std::map<std::string, Command, std::less<>> table = [] {
        std::map<std::string, Command, std::less<>> t;
        // Serves both `frame DT` and `frames N [DT]`. "frame 0.0167" has two words and takes its
        // duration from w[1]; "frames 12 0.0167" has three and takes it from w[2]. "frames 12"
        // also has two words, and the test of w[0] keeps its count from being read as a duration.
        auto frameRun = [](ScriptPlayer& p, World&, const Line& line) {
            const auto& w = line.words;
            long long n = 1;
            if (w[0] == "frames") parseInt(w[1], n);  // 0..INT_MAX, checked at load
            p.framesLeft_ = static_cast<int>(n);
            // A run without a DT must not inherit the duration of an earlier one; left unset, the
            // length of the frame is not dictated by the script.
            p.frameSeconds_.reset();
            if (w.size() == 2 && w[0] == "frame") p.frameSeconds_ = floatOf(w[1]);
            if (w.size() == 3) p.frameSeconds_ = floatOf(w[2]);
            return true;
        };
        t["wait"] = {[](const Words& w, size_t n, std::string& error) {
                         double num = 0;
                         return usage(n == 1 && parseNumber(w[1], num) && num >= 0 && num <= kMaxWaitSeconds,
                                      "wait SECONDS (a number from 0 to " +
                                          std::to_string(static_cast<long long>(kMaxWaitSeconds)) + ")",
                                      error);
                     },
                     [](ScriptPlayer& p, World&, const Line& line) {
                         // Written straight into the countdown. Nothing is lost by that, since
                         // beforeFrame starts a command only when the previous wait is over.
                         parseNumber(line.words[1], p.secondsLeft_);
                         return true;
                     }};
        // The count is held to the int range because framesLeft_ is an int. n is tested first, so
        // w[1] and w[2] are read only when they exist.
        t["frames"] = {[](const Words& w, size_t n, std::string& error) {
                           float f = 0;
                           long long whole = 0;
                           return usage((n == 1 || (n == 2 && parseFrameSeconds(w[2], f))) && parseInt(w[1], whole) &&
                                            whole >= 0 && whole <= std::numeric_limits<int>::max(),
                                        "frames N [DT] (a whole number from 0 to " +
                                            std::to_string(std::numeric_limits<int>::max()) +
                                            ", seconds a frame above 0 and at most 60)",
                                        error);
                       },
                       frameRun};
        t["frame"] = {[](const Words& w, size_t n, std::string& error) {
                          float f = 0;
                          return usage(n == 1 && parseFrameSeconds(w[1], f), "frame DT (seconds above 0, at most 60)",
                                       error);
                      },
                      frameRun};
        // `move` passes on a position alone, while `down` and `up` pass position and pressed state
        // together. A press at a new place therefore needs no `move` before it.
        t["pointer"] = {[](const Words& w, size_t n, std::string& error) {
                            float f = 0;
                            if (n >= 1 && w[1] == "move")
                                return usage(n == 3 && parseFloat(w[2], f) && parseFloat(w[3], f), "pointer move X Y",
                                             error);
                            return usage(n == 3 && (w[1] == "down" || w[1] == "up") && parseFloat(w[2], f) &&
                                             parseFloat(w[3], f),
                                         "pointer down|up|move X Y", error);
                        },
                        [](ScriptPlayer&, World&, const Line& line) {
                            const auto& w = line.words;
                            const glm::vec2 at(floatOf(w[2]), floatOf(w[3]));
                            if (w[1] == "move") {
                                Input::instance().setPointerPosition(at);
                            } else {
                                Input::instance().setPointer(at, w[1] == "down");
                            }
                            return true;
                        }};
        // Unlike `touch`, it takes a full 32-bit ID and leaves the mouse pointer alone, even for
        // ID 0. A script that wants the pointer to follow has to say so with `pointer` lines.
        t["finger"] = {[](const Words& w, size_t n, std::string& error) {
                           float f = 0;
                           long long whole = 0;
                           // Worked out before the forms are told apart, because each of them
                           // needs an ID. The 32-bit range keeps the later cast to int exact.
                           const bool id = n >= 2 && parseInt(w[2], whole) && whole >= INT32_MIN && whole <= INT32_MAX;
                           if (n >= 1 && w[1] == "up") return usage(n == 2 && id, "finger up ID", error);
                           return usage(n == 4 && (w[1] == "down" || w[1] == "move") && id && parseFloat(w[3], f) &&
                                            parseFloat(w[4], f),
                                        "finger down|move ID X Y | finger up ID", error);
                       },
                       [](ScriptPlayer&, World&, const Line& line) {
                           const auto& w = line.words;
                           Input& input = Input::instance();
                           long long id = 0;
                           parseInt(w[2], id);
                           if (w[1] == "down") input.touchDown(static_cast<int>(id), {floatOf(w[3]), floatOf(w[4])});
                           if (w[1] == "move") input.touchMove(static_cast<int>(id), {floatOf(w[3]), floatOf(w[4])});
                           if (w[1] == "up") input.touchUp(static_cast<int>(id));
                           return true;
                       }};
        t["release-all"] = {[](const Words&, size_t n, std::string& error) { return usage(n == 0, "release-all", error); },
                            [](ScriptPlayer&, World&, const Line&) {
                                Input::instance().releaseAll();
                                return true;
                            }};
        // `lost` is the one accepted word. In a world without an OnFocusLost component the command
        // does nothing and does not fail.
        t["focus"] = {[](const Words& w, size_t n, std::string& error) {
                          return usage(n == 1 && w[1] == "lost", "focus lost", error);
                      },
                      [](ScriptPlayer&, World& world, const Line&) {
                          // As the window does when it loses focus: the scene says how the game pauses.
                          for (OnFocusLost* glue : world.findObjectsOfType<OnFocusLost>()) invokeAll(glue->calls);
                          return true;
                      }};
        t["window"] = {[](const Words& w, size_t n, std::string& error) {
                           long long whole = 0;
                           // `whole` is reused for both sizes; this works because each range test
                           // stands directly after its own parse.
                           return usage(n == 2 && parseInt(w[1], whole) && whole >= 1 && whole <= 16384 &&
                                            parseInt(w[2], whole) && whole >= 1 && whole <= 16384,
                                        "window W H (pixels, 1 to 16384)", error);
                       },
                       [](ScriptPlayer&, World&, const Line& line) {
                           long long width = 0, height = 0;
                           parseInt(line.words[1], width);
                           parseInt(line.words[2], height);
                           Screen::setSize(static_cast<int>(width), static_cast<int>(height));
                           return true;
                       }};
        // Two steps, so that a misspelt key gets its own message in place of the usage line. The
        // run step may then dereference parseKey's result without a test.
        t["key"] = {[](const Words& w, size_t n, std::string& error) {
                        if (!usage(n == 2 && (w[1] == "down" || w[1] == "up" || w[1] == "tap"), "key down|up|tap KEY", error))
                            return false;
                        if (!parseKey(w[2])) {
                            error = "unknown key '" + w[2] + "'";
                            return false;
                        }
                        return true;
                    },
                    [](ScriptPlayer& p, World&, const Line& line) {
                        const auto& w = line.words;
                        const Key key = *parseKey(w[2]);
                        // `tap` counts as a press here; the entry in taps_ makes afterFrame
                        // release it. The world thus sees the key down for one frame, provided a
                        // frame follows.
                        Input::instance().setKey(key, w[1] != "up");
                        if (w[1] == "tap") p.taps_.push_back({Tap::Kind::Key, static_cast<int>(key), "", 1});
                        return true;
                    }};
        // The word "off" is tested before the number and removes the script's value through
        // clearAxis, which is a different request from setting the axis to 0. The axis name is not
        // checked at load.
        t["axis"] = {[](const Words& w, size_t n, std::string& error) {
                         float f = 0;
                         return usage(n == 2 && (w[2] == "off" || parseFloat(w[2], f)), "axis NAME VALUE|off", error);
                     },
                     [](ScriptPlayer&, World&, const Line& line) {
                         const auto& w = line.words;
                         if (w[2] == "off") {
                             Input::instance().clearAxis(w[1]);
                             return true;
                         }
                         Input::instance().setAxis(w[1], floatOf(w[2]));
                         return true;
                     }};
        // Works like `key`, with the release of a tap left to afterFrame, but the name is free
        // text: a misspelt button is not noticed at load.
        t["button"] = {[](const Words& w, size_t n, std::string& error) {
                           return usage(n == 2 && (w[1] == "down" || w[1] == "up" || w[1] == "tap"),
                                        "button down|up|tap NAME", error);
                       },
                       [](ScriptPlayer& p, World&, const Line& line) {
                           const auto& w = line.words;
                           Input::instance().setButton(w[2], w[1] != "up");
                           if (w[1] == "tap") p.taps_.push_back({Tap::Kind::Button, 0, w[2], 1});
                           return true;
                       }};
        // Calls the button directly and sends no pointer press. The tests before it stand in for
        // what a press would meet: a hidden button, or one that takes no input, fails the script
        // instead of being clicked. Paths are looked up when the command runs, because the object
        // may belong to a scene the script loads later.
        t["click"] = {[](const Words&, size_t n, std::string& error) { return usage(n == 1, "click PATH", error); },
                      [](ScriptPlayer& p, World& world, const Line& line) {
                          const auto& w = line.words;
                          GameObject* o = world.find(w[1]);
                          if (!o) return p.fail(line, "click: no object at path '" + w[1] + "'");
                          Button* b = o->getComponent<Button>();
                          if (!b) return p.fail(line, "click: " + w[1] + " is not a button");
                          if (!o->activeInHierarchy()) return p.fail(line, "click: button " + w[1] + " is hidden");
                          if (!b->acceptsInput()) return p.fail(line, "click: button " + w[1] + " is not interactable");
                          b->click();
                          return true;
                      }};
        t["touch"] = {[](const Words& w, size_t n, std::string& error) {
                          float f = 0;
                          long long whole = 0;
                          return usage((n == 2 || (n == 3 && parseInt(w[3], whole) && whole >= 0 && whole <= kLastFinger)) &&
                                           parseFloat(w[1], f) && parseFloat(w[2], f),
                                       "touch X Y [FINGER 0..9]", error);
                      },
                      [](ScriptPlayer&, World&, const Line& line) {
                          const auto& w = line.words;
                          Input& input = Input::instance();
                          // Finger 0 is mirrored by the mouse pointer, as a phone's first finger is.
                          const glm::vec2 at(floatOf(w[1]), floatOf(w[2]));
                          // The check held the finger to 0..9, so atoi cannot meet bad text here.
                          // Without the word it is finger 0.
                          const int finger = w.size() > 3 ? std::atoi(w[3].c_str()) : 0;
                          input.touchDown(finger, at);  // a finger already down moves there
                          if (finger == 0) input.setPointer(at, true);
                          return true;
                      }};
        t["release"] = {[](const Words& w, size_t n, std::string& error) {
                            long long whole = 0;
                            return usage(n == 0 || (n == 1 && parseInt(w[1], whole) && whole >= 0 && whole <= kLastFinger),
                                         "release [FINGER 0..9]", error);
                        },
                        [](ScriptPlayer&, World&, const Line& line) {
                            const auto& w = line.words;
                            Input& input = Input::instance();
                            const int finger = w.size() > 1 ? std::atoi(w[1].c_str()) : 0;
                            input.touchUp(finger);
                            // Finger 0 also pressed the pointer in `touch`, so it has to let go of
                            // it here, at the place where the pointer now is. Other fingers leave
                            // the pointer untouched.
                            if (finger == 0) input.setPointer(Input::pointerPosition(), false);
                            return true;
                        }};
        // beforeFrame looks at quit_ right after the command, so the lines behind `quit` are not
        // run and no further frame is asked for.
        t["quit"] = {[](const Words&, size_t n, std::string& error) { return usage(n == 0, "quit", error); },
                     [](ScriptPlayer& p, World&, const Line&) {
                         p.quit_ = true;
                         return true;
                     }};
        t["scene"] = {[](const Words&, size_t n, std::string& error) { return usage(n == 1, "scene NAME|INDEX", error); },
                      [](ScriptPlayer& p, World& world, const Line& line) {
                          // A failed load is logged and leaves the scene running: scripts check that path too.
                          std::string why;
                          if (!world.scenes().loadNow(line.words[1], &why))
                              log::error(p.file_ + ":" + std::to_string(line.number) + ": scene " + line.words[1] +
                                         " not loaded: " + why);
                          return true;
                      }};
        t["screenshot"] = {[](const Words&, size_t n, std::string& error) { return usage(n == 1, "screenshot FILE", error); },
                           [](ScriptPlayer& p, World&, const Line& line) {
                               const auto& w = line.words;
                               // The callback is empty when nothing draws. The command is then
                               // skipped with a warning, so a script with screenshots can also run
                               // without rendering; with a callback, a failed picture fails the
                               // script.
                               if (!p.screenshot) {
                                   log::warn("screenshot " + w[1] + " skipped: nothing is rendered in this run");
                                   return true;
                               }
                               if (w[1].empty()) return p.fail(line, "screenshot: no file name");
                               std::string error;
                               if (!p.screenshot(w[1], error)) return p.fail(line, "screenshot: " + error);
                               return true;
                           }};
        // Searches the log from the player's cursor and moves the cursor just behind the match, so
        // one log line cannot satisfy two expectations. With the cursor at 10 and a match at index
        // 3 it becomes 14. Lines before the match are passed over for good, so expectations have
        // to stand in the order the lines are logged. On failure the cursor stays.
        t["expect-log"] = {[](const Words&, size_t n, std::string& error) { return usage(n == 1, "expect-log TEXT", error); },
                           [](ScriptPlayer& p, World&, const Line& line) {
                               const auto lines = log::capturedSince(p.logCursor_);
                               for (size_t i = 0; i < lines.size(); ++i) {
                                   if (lines[i].text.find(line.words[1]) != std::string::npos) {
                                       p.logCursor_ += i + 1;
                                       return true;
                                   }
                               }
                               return p.fail(line, "expected a log line containing \"" + line.words[1] + "\"");
                           }};
        t["teleport"] = {[](const Words& w, size_t n, std::string& error) {
                             float f = 0;
                             return usage(n == 4 && parseFloat(w[2], f) && parseFloat(w[3], f) && parseFloat(w[4], f),
                                          "teleport PATH X Y Z", error);
                         },
                         [](ScriptPlayer& p, World& world, const Line& line) {
                             const auto& w = line.words;
                             GameObject* o = world.find(w[1]);
                             if (!o) return p.fail(line, "teleport: no object at path '" + w[1] + "'");
                             o->transform().setPosition({floatOf(w[2]), floatOf(w[3]), floatOf(w[4])});
                             return true;
                         }};
        // A component type must be registered when the script is loaded, so the run step can use
        // the lookup's result untested; a tag is taken as written. Finding nothing logs nothing
        // and is no failure.
        t["find"] = {[](const Words& w, size_t n, std::string& error) {
                         return usage(n == 1 && (w[1].rfind("tag:", 0) == 0 || TypeRegistry::instance().find(w[1])),
                                      "find COMPONENT | find tag:TAG (with a known component type)", error);
                     },
                     [](ScriptPlayer&, World& world, const Line& line) {
                         // Hidden objects are listed too: scripts look for what a scene keeps hidden.
                         const auto& w = line.words;
                         if (w[1].rfind("tag:", 0) == 0) {
                             // 4 is the length of "tag:".
                             for (GameObject* o : world.findAllWithTag(w[1].substr(4), true))
                                 log::info("found " + o->path());
                         } else {
                             const TypeInfo* type = TypeRegistry::instance().find(w[1]);
                             world.visit(true, [&](GameObject& o) {
                                 if (o.getComponent(*type)) log::info("found " + o.path());
                                 // Returning true keeps the visit going, so that each object with
                                 // the component is listed and not just the first.
                                 return true;
                             });
                         }
                         return true;
                     }};
        // Recorder's header lines pass through this check as well, so its `pref set` form must go
        // on accepting what Recorder writes. Values are tested here because the run step and
        // applyRecordProgress convert them without reporting an error.
        t["pref"] = {[](const Words& w, size_t n, std::string& error) {
                         float f = 0;
                         long long whole = 0;
                         if (n >= 1 && w[1] == "dump") return usage(n == 1, "pref dump", error);
                         if (n >= 1 && w[1] == "get") return usage(n == 2, "pref get KEY", error);
                         if (n >= 1 && w[1] == "set") {
                             if (!usage(n == 4 && (w[2] == "int" || w[2] == "float" || w[2] == "text"),
                                        "pref set int|float|text KEY VALUE", error))
                                 return false;
                             if (w[2] == "int" && (!parseInt(w[4], whole) || whole < INT32_MIN || whole > INT32_MAX)) {
                                 error = "pref set int needs a 32-bit whole number";
                                 return false;
                             }
                             if (w[2] == "float" && !parseFloat(w[4], f)) {
                                 error = "pref set float needs a number";
                                 return false;
                             }
                             return true;
                         }
                         return usage(false, "pref set|get|dump ...", error);
                     },
                     [](ScriptPlayer& p, World&, const Line& line) { return p.runPref(line); }};
        t["print"] = {[](const Words& w, size_t n, std::string& error) {
                          // A single word shaped like Type.member is read as a component field, so
                          // an object whose path has that shape cannot be printed by path alone.
                          // runPrint repeats these tests in the same order; both have to change
                          // together.
                          if (n == 1 && !looksLikeMember(w[1])) return true;  // print PATH
                          if (n == 2 && (w[2] == "position" || w[2] == "rotation")) return true;
                          Target target;
                          if (!splitTarget(w, 1, target, error)) return false;
                          if (target.next != w.size()) return usage(false, "print [PATH] COMPONENT.FIELD", error);
                          return memberIsField(target, error);
                      },
                      [](ScriptPlayer& p, World& world, const Line& line) { return p.runPrint(world, line); }};
        t["set"] = {[](const Words& w, size_t, std::string& error) {
                        Target target;
                        if (!splitTarget(w, 1, target, error)) return false;
                        // Exactly one word may follow the member, so a value with spaces has to be
                        // quoted. Whether the value suits the field comes out when the command
                        // runs.
                        if (target.next + 1 != w.size()) return usage(false, "set [PATH] COMPONENT.FIELD VALUE", error);
                        return memberIsField(target, error);
                    },
                    [](ScriptPlayer& p, World& world, const Line& line) { return p.runSet(world, line); }};
        t["call"] = {[](const Words& w, size_t, std::string& error) {
                         Target target;
                         if (!splitTarget(w, 1, target, error)) return false;
                         // The words left after the member are the arguments, and an operation is
                         // chosen by its name and their number. For "call Door.open 2", with Door
                         // registered, next is 2 of 3 words, so an `open` taking one argument is
                         // looked for.
                         const int args = static_cast<int>(w.size() - target.next);
                         if (!target.member.type->operation(target.member.member, args)) {
                             error = target.member.type->name + " has no operation '" + target.member.member +
                                     "' taking " + std::to_string(args) + " argument(s)";
                             return false;
                         }
                         return true;
                     },
                     [](ScriptPlayer& p, World& world, const Line& line) { return p.runCall(world, line); }};
        t["expect"] = {[](const Words& w, size_t n, std::string& error) {
                           if (n == 2 && (w[2] == "active" || w[2] == "hidden")) return true;
                           Target target;
                           if (!splitTarget(w, 1, target, error)) return false;
                           // The length is tested first, so w[target.next] is read only when the
                           // operator and the value are both there.
                           if (target.next + 2 != w.size() ||
                               std::find(std::begin(kCompare), std::end(kCompare), w[target.next]) == std::end(kCompare))
                               return usage(false, "expect PATH active|hidden | expect [PATH] COMPONENT.FIELD == VALUE",
                                            error);
                           return memberIsField(target, error);
                       },
                       [](ScriptPlayer& p, World& world, const Line& line) { return p.runExpect(world, line); }};
        return t;
    }();
    return table;
}

// Expects at least one word; loadText skips empty lines before it. An extension sees its arguments
// without the command's name, unlike the built-in checks, and one that has no check of its own is
// accepted with whatever arguments it gets.
bool ScriptPlayer::check(const Line& line, std::string& error) const {
    const auto& w = line.words;
    if (auto it = commands().find(w[0]); it != commands().end()) return it->second.check(w, w.size() - 1, error);
    if (auto it = extensions().find(w[0]); it != extensions().end()) {
        std::vector<std::string> args(w.begin() + 1, w.end());
        return !it->second.check || it->second.check(args, error);
    }
    error = "unknown command '" + w[0] + "'";
    return false;
}

bool ScriptPlayer::run(World& world, const Line& line) {
    const auto& w = line.words;
    // Same order of lookup as in check, so the command that runs is the one whose check passed.
    if (auto it = commands().find(w[0]); it != commands().end()) return it->second.run(*this, world, line);
    if (auto it = extensions().find(w[0]); it != extensions().end()) {
        std::vector<std::string> args(w.begin() + 1, w.end());
        std::string message;
        if (!it->second.run(world, args, message)) return fail(line, message);
        return true;
    }
    return fail(line, "unknown command '" + w[0] + "'");
}

bool ScriptPlayer::runCall(World& world, const Line& line) {
    const auto& w = line.words;
    std::string error;
    Target t;
    Component* c = commandComponent(world, w, t, error);
    if (!c) return fail(line, "call: " + error);
    const int args = static_cast<int>(w.size() - t.next);
    // Not null: the check found an operation with this name and number of arguments in the same
    // type.
    const OperationInfo* op = t.member.type->operation(t.member.member, args);
    std::vector<Json> values;
    // Arguments and parameter types run side by side: with a path given, next is 3, so w[3] is
    // converted for parameterTypes[0]. Matching counts were settled by the check.
    for (size_t i = t.next; i < w.size(); ++i) values.push_back(textToJson(op->parameterTypes[i - t.next], w[i]));
    std::vector<std::string> errors;
    LoadContext ctx;  // no file: the failure below names the script line
    ctx.where = t.member.type->name + "." + t.member.member;
    ctx.errors = &errors;
    ctx.resolveNowIn = &world;
    // `errors` collects what the conversion of the arguments reports. The first entry is the one
    // shown; the rest are dropped.
    if (!op->invoke(*c, values, ctx)) return fail(line, "call: " + (errors.empty() ? "failed" : errors.front()));
    return true;
}

bool ScriptPlayer::runPrint(World& world, const Line& line) {
    const auto& w = line.words;
    std::string error;
    if (w.size() == 2 && !looksLikeMember(w[1])) {
        GameObject* o = world.find(w[1]);
        if (!o) return fail(line, "print: no object at path '" + w[1] + "'");
        log::info(w[1] + " active=" + (o->activeInHierarchy() ? "1" : "0"));
        return true;
    }
    if (w.size() == 3 && (w[2] == "position" || w[2] == "rotation")) {
        GameObject* o = world.find(w[1]);
        if (!o) return fail(line, "print: no object at path '" + w[1] + "'");
        // Rotation is printed as three Euler angles, in the same form as a position.
        const glm::vec3 v = w[2] == "position" ? o->transform().position() : o->transform().eulerAngles();
        log::info(w[1] + " " + w[2] + " = " + vec3Text(v));
        return true;
    }
    Target t;
    Component* c = commandComponent(world, w, t, error);
    if (!c) return fail(line, "print: " + error);
    log::info(t.member.type->name + "." + t.member.member + " = " + printField(*c, t.member.member));
    return true;
}

bool ScriptPlayer::runSet(World& world, const Line& line) {
    const auto& w = line.words;
    std::string error;
    Target t;
    Component* c = commandComponent(world, w, t, error);
    if (!c) return fail(line, "set: " + error);
    const std::string& value = w[t.next];
    // Goes through setEnabled and not through a reflected field, since "enabled" is not one. The
    // value is tested here because the load check looks only at the member's name.
    if (t.member.member == "enabled") {
        if (value != "true" && value != "false" && value != "1" && value != "0")
            return fail(line, "set: enabled takes true or false");
        c->setEnabled(value == "true" || value == "1");
        return true;
    }
    // Not null: the check accepted the member, and "enabled", the one accepted name that is no
    // reflected field, has been dealt with above.
    const FieldInfo* f = t.member.type->field(t.member.member);
    std::vector<std::string> errors;
    LoadContext ctx;  // no file: the failure below names the script line
    ctx.objectPath = c->gameObject().path();
    ctx.where = t.member.type->name + "." + t.member.member;
    ctx.errors = &errors;
    ctx.resolveNowIn = &world;
    // Two signs of failure are needed: load may return false without a message, or return true and
    // still have reported an error. Either one stops the script.
    if (!f->load(t.member.type->self(c), textToJson(f->typeName, value), ctx) || !errors.empty())
        return fail(line, "set: " + (errors.empty() ? std::string("bad value") : errors.front()));
    return true;
}

bool ScriptPlayer::runPref(const Line& line) {
    const auto& w = line.words;
    PrefStore* store = PrefStore::current();
    if (!store) return fail(line, "pref: no preference store");
    if (w[1] == "dump") {
        for (const auto& e : store->entries()) {
            std::string v = e.kind == PrefStore::Entry::Kind::Int     ? std::to_string(e.i)
                            : e.kind == PrefStore::Entry::Kind::Float ? formatFloat(e.f)
                                                                      : e.text;
            log::info("pref " + e.key + " = " + v);
        }
    } else if (w[1] == "get") {
        // Kept in a local so that the iterator found below stays valid while it is used. A missing
        // key is logged as absent and does not fail the script.
        const auto entries = store->entries();
        auto it = std::find_if(entries.begin(), entries.end(), [&](auto& e) { return e.key == w[2]; });
        if (it == entries.end()) {
            log::info("pref " + w[2] + " absent");
        } else {
            std::string v = it->kind == PrefStore::Entry::Kind::Int     ? std::to_string(it->i)
                            : it->kind == PrefStore::Entry::Kind::Float ? formatFloat(it->f)
                                                                        : it->text;
            log::info("pref " + w[2] + " = " + v);
        }
    } else {
        long long whole = 0;
        // What remains after `dump` and `get` is `set`, as the check allows no other word. The
        // kinds exclude each other, so one of these three lines acts.
        if (w[2] == "int" && parseInt(w[4], whole)) store->setInt(w[3], static_cast<int>(whole));
        if (w[2] == "float") store->setFloat(w[3], floatOf(w[4]));
        if (w[2] == "text") store->setString(w[3], w[4]);
    }
    return true;
}

bool ScriptPlayer::runExpect(World& world, const Line& line) {
    const auto& w = line.words;
    std::string error;
    if (w.size() == 3 && (w[2] == "active" || w[2] == "hidden")) {
        // The object must exist for both words: a missing one fails `hidden` too, so a destroyed
        // object is not mistaken for a hidden one.
        GameObject* o = world.find(w[1]);
        if (!o) return fail(line, "expect: no object at path '" + w[1] + "'");
        const bool want = w[2] == "active";
        if (o->activeInHierarchy() != want)
            return fail(line, "expected " + w[1] + " " + w[2] + ", it is " + (want ? "hidden" : "active"));
        return true;
    }
    Target t;
    Component* c = commandComponent(world, w, t, error);
    if (!c) return fail(line, "expect: " + error);
    // The field is compared in its printed form, so what `print` shows is what to write after ==.
    // A value that is not a single number has to match that text exactly.
    const std::string actual = printField(*c, t.member.member);
    const std::string& op = w[t.next];
    const std::string& expected = w[t.next + 1];
    if (!compareValues(actual, op, expected))
        return fail(line, "expected " + t.member.type->name + "." + t.member.member + " " + op + " " + expected +
                              ", it is " + actual);
    return true;
}

}  // namespace engine
