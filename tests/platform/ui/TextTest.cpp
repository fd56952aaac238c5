/*
 * Checks that a label stores its text as 16-bit units, so that a caption can be typed out one unit
 * at a time even when a character needs two. The tests append units or write whole strings, then
 * compare the stored units, the kept UTF-8 and the text meant for drawing. The rest covers the
 * UTF-8 conversions on their own, when a label is drawn, and how the font size follows the screen.
 */
#include "UiFixture.h"

#include "platform/ui/Text.h"
#include "platform/ui/Utf16.h"

namespace engine::test {
namespace {

class TextTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        load(R"([{"name": "HUD", "components": [{"type": "Canvas"}], "children": [
                   {"name": "Caption", "components": [{"type": "RectLayout"},
                     {"type": "Text", "text": "Go", "fontSize": 20, "alignment": "UpperLeft"}]}]}])");
    }
    Text& caption() { return component<Text>("HUD/Caption"); }
};

TEST_F(TextTest, TypingOneUnitAtATimeRevealsAPairInTwoSteps) {
    // "Go 😀": U+1F600 is the pair D83D DE00.
    caption().appendUnit(' ');
    caption().appendUnit(0xD83D);
    // Length counts 16-bit units, not characters: G, o, the space and the first half make 4, and
    // the finished pair makes 5.
    EXPECT_EQ(caption().length(), 4u);
    EXPECT_EQ(caption().units(), (std::u16string{u'G', u'o', u' ', 0xD83D}));
    EXPECT_EQ(caption().displayText(), "Go \xEF\xBF\xBD");  // half a pair draws as U+FFFD
    EXPECT_EQ(caption().text(), "Go \xED\xA0\xBD");         // and is kept as it is
    caption().appendUnit(0xDE00);
    EXPECT_EQ(caption().text(), "Go \xF0\x9F\x98\x80");
    EXPECT_EQ(caption().displayText(), "Go \xF0\x9F\x98\x80");
    EXPECT_EQ(caption().length(), 5u);
}

TEST_F(TextTest, ReadModifyWriteKeepsALoneSurrogate) {
    // What a caption routine does when it works on texts: read, add a unit, write back.
    caption().setText("");
    const std::u16string message = u"A\U0001F600";
    // After the second pass the text ends in a lone D83D, which must survive the trip through
    // UTF-8. Were it replaced by U+FFFD there, the DE00 added next would have nothing to pair
    // with.
    for (char16_t unit : message) {
        std::u16string now = utf16::fromUtf8(caption().text());
        now += unit;
        caption().setText(utf16::toUtf8(now));
    }
    EXPECT_EQ(caption().units(), message);
}

TEST_F(TextTest, Utf8ConversionsCoverEveryForm) {
    struct Case {
        const char* what;
        std::string utf8;
        std::u16string units;
        std::string back;  // toUtf8 of the units
    };
    // The literal is split in "a\xFF" "b" because b is a hex digit and would be read as part of
    // the escape. Bad input gives one U+FFFD per byte, so the cut sequence E2 82 becomes two. A
    // CESU-8 pair is joined, so it comes back as four bytes, not the six that went in.
    const Case cases[] = {
        {"ascii", "Coins: 5", u"Coins: 5", "Coins: 5"},
        {"two and three bytes", "\xC3\xA9\xE2\x82\xAC", u"\u00E9\u20AC", "\xC3\xA9\xE2\x82\xAC"},
        {"four bytes", "\xF0\x9F\x98\x80", u"\U0001F600", "\xF0\x9F\x98\x80"},
        {"CESU-8 pair", "\xED\xA0\xBD\xED\xB8\x80", u"\U0001F600", "\xF0\x9F\x98\x80"},
        {"lone high surrogate", "a\xED\xA0\xBD", std::u16string{u'a', 0xD83D}, "a\xED\xA0\xBD"},
        {"lone low surrogate", "\xED\xB8\x80z", std::u16string{0xDE00, u'z'}, "\xED\xB8\x80z"},
        {"stray byte", "a\xFF" "b", u"a\uFFFDb", "a\xEF\xBF\xBD" "b"},
        {"cut sequence", "a\xE2\x82", u"a\uFFFD\uFFFD", "a\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"overlong", "\xC0\xAF", u"\uFFFD\uFFFD", "\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(utf16::fromUtf8(c.utf8), c.units) << c.what;
        EXPECT_EQ(utf16::toUtf8(c.units), c.back) << c.what;
    }
}

TEST_F(TextTest, ADisabledLabelIsNotDrawnWhileItsObjectIsShown) {
    EXPECT_TRUE(caption().isDrawn());
    caption().setEnabled(false);
    EXPECT_FALSE(caption().isDrawn());
    EXPECT_TRUE(object("HUD/Caption").activeInHierarchy());
    // Enabled again first, so that the last check can fail to draw only because the object is
    // hidden.
    caption().setEnabled(true);
    object("HUD/Caption").setActive(false);
    EXPECT_FALSE(caption().isDrawn());
}

TEST_F(TextTest, SceneFormAndPixelSize) {
    EXPECT_EQ(caption().text(), "Go");
    EXPECT_EQ(caption().alignment, TextAlignment::UpperLeft);
    EXPECT_FLOAT_EQ(caption().pixelFontSize(), 20);
    Screen::setSize(2400, 1080);
    // The size follows the screen height: 20 × 1080 / 720 = 30, where the width ratio 2400 / 1280
    // would give 37.5.
    EXPECT_FLOAT_EQ(caption().pixelFontSize(), 30);
    // Cut down to 16 bits this value would be 0, so it has to be refused before it is narrowed.
    caption().appendUnit(0x10000);  // not a 16-bit unit: refused
    EXPECT_EQ(caption().text(), "Go");
    EXPECT_TRUE(logged("is not a 16-bit text unit"));
}

}  // namespace
}  // namespace engine::test
