/*
 * Checks two independent platform helpers: which addresses openUrl accepts, and that Random keeps
 * its ranges and gives equal sequences for equal seeds. Neither test needs a world or a scene.
 */
#include <gtest/gtest.h>

#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"

namespace engine {
namespace {

TEST(Application, OpensOnlyWebLinks) {
    log::setEchoToStdout(false);
    Application::setHeadless(true);  // headless: logged, never started
    struct Case {
        const char* url;
        bool opened;
    };
    const Case cases[] = {{"https://play.example.com/store/apps/details?id=game", true},
                          {"http://example.com/privacy", true},
                          {"file:///etc/passwd", false},
                          {"javascript:alert(1)", false},
                          {"https://example.com/$(rm -rf ~)", false},  // spaces: refused
                          {"https://example.com/\n--flag", false},
                          {"", false}};
    for (const auto& c : cases) EXPECT_EQ(Application::openUrl(c.url), c.opened) << c.url;
}

TEST(Random, RangesKeepTheirBoundsAndRepeatUnderASeed) {
    Random a(5), b(5);
    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 2000; ++i) {
        const int x = a.range(0, 4);
        EXPECT_EQ(x, b.range(0, 4));
        EXPECT_GE(x, 0);
        EXPECT_LT(x, 4);
        const int y = a.rangeInclusive(1, 3);
        // The result is dropped, but the draw keeps b level with a; without it the next comparison
        // of x would set different places in the sequence side by side.
        b.rangeInclusive(1, 3);
        sawLow |= y == 1;
        sawHigh |= y == 3;
        const float f = a.range(2.0f, 5.0f);
        // Drawn for the same reason. The float range may touch its upper bound, while the
        // whole-number one above stops at 3.
        b.range(2.0f, 5.0f);
        EXPECT_GE(f, 2.0f);
        EXPECT_LE(f, 5.0f);
    }
    EXPECT_TRUE(sawLow && sawHigh);
    EXPECT_EQ(a.range(3, 3), 3);  // empty range: the lower bound
}

}  // namespace
}  // namespace engine
