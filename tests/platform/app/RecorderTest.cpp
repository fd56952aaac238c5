// Session records without a window: the lines the input feeders tell the journal play back to
// the same input; the recorder's file is a loadable record after every frame (a session can
// die at any moment); frame durations are kept to the step without drifting from the wall
// clock; the flight records keep the last five; the record lines are checked strictly.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "platform/app/Program.h"
#include "platform/app/Recorder.h"
#include "platform/app/ScriptPlayer.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"

namespace engine::test {
namespace {

// Binary mode keeps every byte as it stands on disk, including zero bytes and line ends, which the
// tests below compare. A file that can't be opened gives an empty string, not an error.
std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Input is one object for the whole process, so whatever a test leaves held would leak into the
// next. The fixture therefore brings it to rest before and after every test, and gives each test a
// directory of its own.
class RecordFixture : public ::testing::Test {
protected:
    // Runs once, ahead of the first test's SetUp, since the types and the log setting hold for the
    // whole process.
    static void SetUpTestSuite() {
        log::setEchoToStdout(false);
        registerAllPlatformTypes();
    }
    void SetUp() override {
        // The test's name keeps the tests of this fixture apart. The seed is 0 unless the tests
        // are shuffled, so the same path comes back from run to run; that is why leftovers are
        // removed before the directory is made.
        dir_ = std::filesystem::temp_directory_path() /
               ("record-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        resetInput();
    }
    void TearDown() override {
        // The journal goes first: a test's callback refers to that test's local variables, which
        // are gone by now, and the reset below makes feeder calls that could reach it.
        Input::instance().setJournal(nullptr);
        resetInput();
        std::filesystem::remove_all(dir_);
    }
    // Releases everything, then steps two frames: the first takes in the releases, the second
    // leaves behind the marks that last one frame, such as a key having just gone up. With a
    // single step the next observe() could still see them.
    static void resetInput() {
        Input& in = Input::instance();
        in.releaseAll();
        in.setPointerPosition({0, 0});
        in.beginFrame();
        in.beginFrame();
    }
    // What the game can read of the input this frame.
    static std::string observe() {
        std::ostringstream o;
        // Keys with nothing to tell are left out, which keeps a failure message short. The three
        // digits are held, went down, went up: a key pressed this frame and still held shows 110.
        for (int k = 0; k < static_cast<int>(Key::Count); ++k) {
            const Key key = static_cast<Key>(k);
            if (Input::getKey(key) || Input::getKeyDown(key) || Input::getKeyUp(key))
                o << keyName(key) << Input::getKey(key) << Input::getKeyDown(key) << Input::getKeyUp(key) << " ";
        }
        // Axes are written even at rest, so one that fails to return to 0 shows up. The stream
        // prints six significant digits, so 0.3333333 compares as 0.333333 and smaller differences
        // go unnoticed.
        for (const char* axis : {"Horizontal", "Vertical", "Steer"}) o << axis << "=" << Input::getAxis(axis) << " ";
        for (const char* button : {"Jump", "Fire", "Nitro Boost"})
            o << button << Input::getButton(button) << Input::getButtonDown(button) << " ";
        o << "pointer " << Input::pointerPosition().x << "," << Input::pointerPosition().y << " " << Input::pointerHeld();
        // Touches are written in the order Input lists them, so a playback that swaps two fingers
        // fails as well as one that changes an id, place or phase.
        for (const Touch& t : Input::touches())
            o << " touch" << t.id << "@" << t.position.x << "," << t.position.y << ":" << static_cast<int>(t.phase);
        return o.str();
    }
    std::filesystem::path dir_;
};

// Each case: feeder calls over two frames, as a window would make them.
TEST_F(RecordFixture, JournalLinesPlayBackToTheSameInput) {
    // The calls in `first` come before the first frame step, those in `second` between the first
    // and the second.
    struct Case {
        const char* what;
        std::function<void(Input&)> first, second;
    };
    const Case cases[] = {
        {"keys held, tapped and repeated",
         [](Input& in) {
             in.setKey(Key::W, true);
             in.setKey(Key::W, true);  // a repeat: no new line, no new press
             in.setKey(Key::F, true);
             in.setKey(Key::F, false);
         },
         [](Input& in) { in.setKey(Key::W, false); }},
        {"axes set, pulsed and let go",
         [](Input& in) {
             in.setAxis("Steer", 0.3333333f);
             in.setAxis("Horizontal", -0.71f);
             in.setAxis("Horizontal", 0.0f);
         },
         [](Input& in) { in.clearAxis("Steer"); }},
        {"buttons with spaces in their names",
         [](Input& in) {
             // The space matters: the journal is plain text split into words, and the name must
             // still come back as one button.
             in.setButton("Nitro Boost", true);
             in.setButton("Jump", true);
             in.setButton("Jump", false);
         },
         [](Input& in) { in.setButton("Nitro Boost", false); }},
        {"a mouse click moved and released before the frame",
         [](Input& in) {
             // Press and release both fall before a single frame step, at different places, so the
             // playback must keep each event and its order, not just the final state.
             in.setPointerPosition({10.5f, 20.25f});
             in.setPointer({11.0f, 21.0f}, true);
             in.setPointerPosition({300.0f, 40.0f});
             in.setPointer({300.0f, 40.0f}, false);
         },
         [](Input& in) { in.setPointerPosition({1.0f / 3.0f, 2.0f / 3.0f}); }},
        {"two fingers, one a quick tap",
         [](Input& in) {
             // Finger 7 stays down into the second frame while -3 comes and goes within the first.
             // The negative id checks that ids are carried with their sign.
             in.touchDown(7, {100.125f, 200.5f});
             in.touchDown(-3, {5.0f, 6.0f});
             in.touchUp(-3);
         },
         [](Input& in) {
             in.touchMove(7, {110.0f, 190.0f});
             in.touchUp(7);
         }},
        {"everything let go", [](Input& in) { in.setKey(Key::Space, true); },
         [](Input& in) { in.releaseAll(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Input& in = Input::instance();
        std::vector<std::string> lines[2];
        int frame = 0;
        // The callback reads `frame` at each call, so setting it to 1 below sends the later lines
        // to the second list without setting a new journal.
        in.setJournal([&](const std::string& line) { lines[frame].push_back(line); });
        c.first(in);
        in.beginFrame();
        const std::string firstSeen = observe();
        frame = 1;
        c.second(in);
        in.beginFrame();
        const std::string secondSeen = observe();
        // Must come before the reset, whose releases could otherwise be added to the second
        // frame's lines, and before the playback, which feeds the same Input.
        in.setJournal(nullptr);
        resetInput();

        // The same frames from the lines, through the script player.
        World world;
        // A "frame" line closes each group, so the player feeds the first group, lets a frame
        // pass, then feeds the second.
        std::string text;
        for (const auto& l : lines[0]) text += l + "\n";
        text += "frame 0.02\n";
        for (const auto& l : lines[1]) text += l + "\n";
        text += "frame 0.02\n";
        ScriptPlayer script;
        std::string error;
        ASSERT_TRUE(script.loadText("journal.script", text, error)) << error << "\n" << text;
        // beforeFrame() feeds the lines up to the next frame; the test then steps Input itself, in
        // the place where the live run did. afterFrame() reports the time used, which lets the
        // player move on to the second group.
        ASSERT_EQ(script.beforeFrame(world), ScriptPlayer::Status::Running);
        in.beginFrame();
        EXPECT_EQ(observe(), firstSeen) << text;
        script.afterFrame(0.02f);
        ASSERT_EQ(script.beforeFrame(world), ScriptPlayer::Status::Running);
        in.beginFrame();
        EXPECT_EQ(observe(), secondSeen) << text;
        resetInput();
    }
}

// Killed at any moment, the file is a record that plays every frame so far, runs compressed.
TEST_F(RecordFixture, TheFileIsAPlayableRecordAfterEveryFrame) {
    Recorder recorder;
    std::string error;
    // Options are one flat list in which some names take a value and others, such as --phone,
    // stand alone. They must come back in the same order and split.
    ASSERT_TRUE(recorder.open(dir_ / "s.rec", {"--seed", "42", "--scene", "City", "--phone", "--ad-fill", "0.5"}, error))
        << error;
    // The equal values side by side give runs to compress; the 0.5 is a long stall among short
    // frames.
    const float durations[] = {0.0167f, 0.0167f, 0.0167f, 0.0167f, 0.0201f, 0.0166f, 0.0166f, 0.5f};
    double given = 0, used = 0;
    for (int i = 0; i < 300; ++i) {
        if (i % 37 == 5) recorder.note("key down w");
        if (i % 37 == 20) recorder.note("key up w");
        const float dt = durations[i % std::size(durations)];
        // Rounding each frame alone could be off by half a step, or 0.015 s over 300 frames. The
        // check after the loop allows one step of 0.0001 s in total, so the remainder has to be
        // carried from frame to frame.
        given += dt;
        const float took = recorder.frame(dt);
        used += took;
        // Kept to the step, and what the record says is what the frame used.
        EXPECT_NEAR(took * 1e4, std::round(took * 1e4), 1e-3);

        ScriptPlayer script;
        ASSERT_TRUE(script.loadText("s.rec", readFile(dir_ / "s.rec"), error)) << "after frame " << i << ": " << error;
        ASSERT_TRUE(script.isRecord());
        EXPECT_EQ(script.recordOptions(),
                  (std::vector<std::string>{"--seed", "42", "--scene", "City", "--phone", "--ad-fill", "0.5"}));
        // Loading is checked after each frame, but playing through only after every 50th, six
        // times in all, as each playthrough starts again from the first frame.
        if (i % 50 != 49) continue;
        // Played through, it takes every frame with its duration.
        World world;
        int frames = 0;
        double played = 0;
        while (script.beforeFrame(world) == ScriptPlayer::Status::Running) {
            ASSERT_TRUE(script.frameSeconds());
            played += *script.frameSeconds();
            ++frames;
            script.afterFrame(*script.frameSeconds());
        }
        EXPECT_EQ(frames, i + 1);
        EXPECT_NEAR(played, used, 1e-5);
        resetInput();
    }
    // Rounding carries over: the game time keeps to the wall clock.
    EXPECT_NEAR(used, given, 1e-4);
    // Closing ends the record with a sum line, which the last-line check below relies on.
    recorder.close();
    const std::string text = readFile(dir_ / "s.rec");
    EXPECT_NE(text.find("\nframes 3 0.0167\n"), std::string::npos) << text.substr(0, 400);
    EXPECT_NE(text.find("\nsum "), std::string::npos);
    // Searching back from size - 2 skips the newline that ends the file, so the match is the one
    // before the last line.
    EXPECT_EQ(text.substr(text.rfind('\n', text.size() - 2) + 1, 4), "sum ");
    // 300 frames with events in a few kilobytes.
    EXPECT_LT(text.size(), 4000u);
}

// A record held to a size (the page's) ends within it as a whole record: its last line a
// sum, every frame up to the end playable; later frames are not kept and cost nothing.
TEST_F(RecordFixture, ARecordAtItsLimitEndsWholeAndPlays) {
    Recorder recorder;
    std::string error;
    constexpr size_t kLimit = Recorder::kPiece + 3000;  // past the first piece the file grows by
    // Set before open(), so the limit holds from the first byte written.
    recorder.setLimit(kLimit);
    ASSERT_TRUE(recorder.open(dir_ / "s.rec", {"--seed", "1"}, error)) << error;
    // The finger's place differs from one frame to the next, so no two frames can be folded into a
    // run and the record grows steadily until it meets the limit.
    for (int i = 0; i < 20000; ++i) {
        // A finger moving every frame, as on a phone's stick.
        recorder.note("finger move 0 " + std::to_string(100 + i % 50) + ".25 " + std::to_string(600 - i % 40) + ".5");
        recorder.frame(1.0f / 60.0f);
    }
    recorder.close();
    const std::string text = readFile(dir_ / "s.rec");
    EXPECT_LE(text.size(), kLimit);
    // The lower bound shows that the room is used: a recorder that stopped a whole piece early
    // would pass the check above but not this one.
    EXPECT_GT(text.size(), kLimit - 200);
    EXPECT_EQ(text.find('\0'), std::string::npos);
    EXPECT_EQ(text.substr(text.rfind('\n', text.size() - 2) + 1, 4), "sum ");
    ScriptPlayer script;
    ASSERT_TRUE(script.loadText("s.rec", text, error)) << error;
    World world;
    int frames = 0;
    while (script.beforeFrame(world) == ScriptPlayer::Status::Running) {
        ++frames;
        script.afterFrame(*script.frameSeconds());
    }
    size_t frameLines = 0;
    // The space after "frame" leaves out "frames N" lines. The counts agree only if each frame
    // played has a line of its own.
    for (size_t at = text.find("\nframe "); at != std::string::npos; at = text.find("\nframe ", at + 1)) ++frameLines;
    EXPECT_EQ(static_cast<size_t>(frames), frameLines);
    EXPECT_GT(frames, 1000);
    EXPECT_LT(frames, 20000);
}

TEST_F(RecordFixture, FlightRecordsKeepTheLastFive) {
    const std::filesystem::path records = dir_ / "records";
    std::filesystem::create_directories(records);
    // The names start with date and time in fixed width, so sorting them as text sorts them by
    // age.
    const char* old[] = {"session-20250101-100000.000-1.rec", "session-20250101-100001.000-1.rec",
                         "session-20250102-090000.000-7.rec", "session-20250103-000000.000-2.rec",
                         "session-20250104-000000.000-2.rec", "session-20250105-000000.000-2.rec"};
    for (const char* name : old) std::ofstream(records / name) << "record 0\n";
    std::ofstream(records / "notes.txt") << "not a record\n";
    // Of six old records the two oldest go, leaving four so that the new one makes five. Only a
    // path is returned: the listing below does not contain the new file. notes.txt is no record
    // and stays.
    const std::filesystem::path next = Recorder::nextFlightRecord(dir_);
    EXPECT_EQ(next.parent_path(), records);
    EXPECT_EQ(next.extension(), ".rec");
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(records)) left.push_back(e.path().filename().string());
    // A directory is listed in no set order, so the names are sorted before they are compared.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"notes.txt", old[2], old[3], old[4], old[5]}));
    EXPECT_GT(next.filename().string(), old[5]);  // the newest sorts last
}

TEST_F(RecordFixture, RecordLinesAreCheckedWhole) {
    struct Case {
        // A std::string and not a C string, because some cases hold zero bytes, which would end a
        // C string early.
        std::string text;
        std::string error;  // "" = loads
    };
    const std::string head = std::string("record ") + ScriptPlayer::gameVersion() + "\n";
    // Durations must be finite, above zero and within an upper bound that 61 exceeds, yet a count
    // of zero frames loads.
    const Case cases[] = {
        {"frame 0.0167\nframes 3 0.02\nframes 0 0.02\n", ""},
        {"frame 0\n", "test:1: usage: frame DT"},
        {"frame -0.01\n", "test:1: usage: frame DT"},
        {"frame 61\n", "test:1: usage: frame DT"},
        {"frame nan\n", "test:1: usage: frame DT"},
        {"frames 2 0\n", "test:1: usage: frames N [DT]"},
        {"frames 2 0.1 3\n", "test:1: usage: frames N [DT]"},
        {"pointer move 1.5 2\npointer down 3 4\npointer up 3 4\n", ""},
        {"pointer down 3\n", "test:1: usage: pointer down|up|move X Y"},
        {"pointer hover 3 4\n", "test:1: usage: pointer down|up|move X Y"},
        {"finger down -2 10 20\nfinger move -2 11 21\nfinger up -2\n", ""},
        {"finger up x\n", "test:1: usage: finger up ID"},
        {"finger down 99999999999 1 2\n", "test:1: usage: finger down|move ID X Y"},
        {"axis Horizontal off\naxis Steer -0.5\n", ""},
        {"axis Steer of\n", "test:1: usage: axis NAME VALUE|off"},
        {"focus lost\nwindow 800 450\nrelease-all\n", ""},
        {"focus gained\n", "test:1: usage: focus lost"},
        {"window 0 450\n", "test:1: usage: window W H"},
        {"window 800 450.5\n", "test:1: usage: window W H"},
        {"sum 0000000000000000\n", "test:1: a sum line outside a record"},
        {"frames 1\nrecord 0.1.0\n", "test:2: 'record' must be the first command"},
        {"option --seed 3\n", "test:1: 'option' lines belong to a record's header"},
        {head + "option --seed 3\noption --phone\nframe 0.01\n", ""},
        {head + "option --data-dir /tmp\n", "test:2: usage: option --NAME"},
        {head + "option --script x\n", "test:2: usage: option --NAME"},
        {head + "option seed 3\n", "test:2: usage: option --NAME"},
        {head + "frame 0.01\noption --seed 3\n", "test:3: 'option' lines belong to a record's header"},
        {head + "record 0.1.0\n", "test:2: 'record' must be the first command"},
        {"record 0.0.0-old\n", "test:1: a record of version 0.0.0-old of the game"},
        {head + "frame 0.01\nsum 0123456789abcdef\n", "test:3: the record was changed after it was written: lines 1 to 2"},
        {head + "frame 0.01", "test:2: the record is cut off in this line"},
        {"frame 0.01", ""},  // a script's last line may go without its end
        // A killed session's record ends in the zero bytes its file had grown for more.
        {head + "frame 0.01\n" + std::string(5, '\0'), ""},
        {head + "frame 0.01\n" + std::string(1, '\0') + "frame 0.01\n", "test:3: a NUL byte"},
        {head + "frame 0.0" + std::string(3, '\0'), "test:2: "},
        {"frame 0.01\n" + std::string(2, '\0'), "test:2: a NUL byte"},  // not a record: no padding
    };
    for (const Case& c : cases) {
        ScriptPlayer script;
        std::string error;
        const bool loaded = script.loadText("test", c.text, error);
        if (c.error.empty()) {
            EXPECT_TRUE(loaded) << c.text << ": " << error;
        } else {
            EXPECT_FALSE(loaded) << c.text;
            EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << ": " << error;
        }
    }
}

}  // namespace
}  // namespace engine::test
