// The script player's check of a whole script before it runs: numbers read strictly and in
// range, no NUL bytes, files that are not scripts refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/app/Program.h"
#include "platform/app/ScriptPlayer.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"

namespace engine::test {
namespace {

// loadText checks the whole script without running it, so most of these tests need neither a world
// nor a frame.
class ScriptCheck : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        log::setEchoToStdout(false);
        registerAllPlatformTypes();
    }
    // The load error of a script whose second line is `line` ("" when it loads).
    static std::string check(const std::string& line) {
        // The line under test goes second, after a valid one, so an error that starts with
        // "test.script:2:" also shows that the player counts lines correctly and blames the right
        // one.
        ScriptPlayer script;
        std::string error;
        if (script.loadText("test.script", "frames 1\n" + line + "\n", error)) return "";
        return error;
    }
};

TEST_F(ScriptCheck, NumbersAreReadWholeAndInRange) {
    struct Case {
        std::string line;
        std::string error;  // "" = accepted
    };
    // The accepted values sit right at the limits: 2147483647 is the largest 32-bit signed number
    // and the next one up must fail. 1e39 fits a double but not a float, whose largest value is
    // about 3.4e38, and 1e400 fits neither. An empty quoted word is still an argument, but not a
    // number.
    const Case cases[] = {
        {"frames 0", ""},
        {"frames 2147483647", ""},
        {"frames 2147483648", "usage: frames N"},  // would wrap to a negative count
        {"frames 4294967297", "usage: frames N"},  // would wrap to 1
        {"frames 99999999999999999999", "usage: frames N"},
        {"frames -1", "usage: frames N"},
        {"frames 1e3", "usage: frames N"},
        {"frames 3.5", "usage: frames N"},
        {"frames +5", "usage: frames N"},
        {"frames 0x10", "usage: frames N"},
        {"frames 12abc", "usage: frames N"},
        {"frames \"\"", "usage: frames N"},
        {"wait 0", ""},
        {"wait 0.25", ""},
        {"wait 10000000", ""},
        {"wait 10000001", "usage: wait SECONDS"},  // a headless run held for months
        {"wait 1e300", "usage: wait SECONDS"},
        {"wait 1e400", "usage: wait SECONDS"},
        {"wait nan", "usage: wait SECONDS"},
        {"wait inf", "usage: wait SECONDS"},
        {"wait -0.5", "usage: wait SECONDS"},
        {"wait 1s", "usage: wait SECONDS"},
        {"axis Horizontal -1", ""},
        {"axis Horizontal 1e39", "usage: axis NAME VALUE"},  // beyond a float
        {"axis Horizontal nan", "usage: axis NAME VALUE"},
        {"touch 10.5 20", ""},
        {"touch 10 0x20", "usage: touch X Y"},
        {"teleport Car 1 2 3", ""},
        {"teleport Car 1 2 -1e39", "usage: teleport PATH X Y Z"},
        {"pref set int Coins 2147483647", ""},
        {"pref set int Coins 2147483648", "pref set int needs a 32-bit whole number"},
        {"pref set int Coins 7.0", "pref set int needs a 32-bit whole number"},
        {"pref set float Volume 0.5", ""},
        {"pref set float Volume 1e39", "pref set float needs a number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string error = check(c.line);
        if (c.error.empty()) {
            EXPECT_EQ(error, "");
        } else {
            // Only the start is compared, so the table can leave out the rest of a usage text.
            EXPECT_EQ(error.rfind("test.script:2: " + c.error, 0), 0u) << error;
        }
    }
}

TEST_F(ScriptCheck, ANulByteInALineIsABadLine) {
    // The explicit lengths keep the NUL and what follows it: built from the literal alone, each
    // string would end at the NUL and the line would be a different one. "scene Sand", NUL and
    // "box" make 10 + 1 + 3 = 14 bytes.
    for (const std::string& line : {std::string("expect-log \"a\0b\"", 16), std::string("key tap \0a", 10),
                                   std::string("scene Sand\0box", 14)}) {
        const std::string error = check(line);
        EXPECT_EQ(error.rfind("test.script:2: a NUL byte in the line", 0), 0u) << error;
    }
}

TEST_F(ScriptCheck, WhatIsNotAReadableFileIsRefused) {
    // The process id keeps test runs going on at the same time out of each other's directory.
    const auto dir = std::filesystem::temp_directory_path() / ("citydrive-script-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "scripts.d");
    // The stream is a temporary, so it is closed at the end of this statement and the text is on
    // disk before the script is loaded.
    std::ofstream(dir / "ok.script") << "frames 2\n";
    struct Case {
        std::filesystem::path file;
        std::string error;
    };
    const Case cases[] = {
        {dir / "ok.script", ""},
        {dir / "scripts.d", "cannot read the script: it is a directory"},
        {dir / "none.script", "cannot read the script"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.string());
        ScriptPlayer script;
        std::string error;
        EXPECT_EQ(script.loadFile(c.file.string(), error), c.error.empty());
        if (!c.error.empty()) {
            // Here the whole message is compared, so the path must come first and nothing may
            // follow the reason.
            EXPECT_EQ(error, c.file.string() + ": " + c.error);
        }
    }
    std::filesystem::remove_all(dir);
}

// The longest count runs, counting down: the script is still running after many frames and
// a failing expectation after it is reached rather than skipped.
TEST_F(ScriptCheck, TheLongestFrameCountKeepsTheScriptRunning) {
    World world;
    ScriptPlayer script;
    std::string error;
    // The second line would fail if it were reached, as nothing logs that text. A count that ended
    // early would therefore show up as a status other than Running within the 100 frames below.
    ASSERT_TRUE(script.loadText("long.script", "frames 2147483647\nexpect-log \"never logged\"\n", error)) << error;
    for (int i = 0; i < 100; ++i) {
        // The same order as a real frame: the script feeds its input, Input takes it in, the world
        // steps, and afterFrame counts the frame off.
        ASSERT_EQ(script.beforeFrame(world), ScriptPlayer::Status::Running);
        Input::instance().beginFrame();
        world.frame(1.0f / 60.0f);
        script.afterFrame(1.0f / 60.0f);
    }
}

}  // namespace
}  // namespace engine::test
