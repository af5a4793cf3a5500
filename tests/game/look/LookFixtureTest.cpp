#include <filesystem>

#include "engine/scene/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "game/look/LookFixture.h"
#include "util/GameConstants.h"
#include "util/Util.h"

namespace {

class LookFixtureTest : public LookTest {};

TEST_F(LookFixtureTest, ShowsTapsAndDrawsAGameNodeInEitherLanguageAndSize) {
    struct Case {
        const char* language;
        int width;
        float designWidth;
    };
    for (const Case& c : {Case{"en", 1136, kDesignWidth}, Case{"zh", 800, kNarrowDesignWidth}}) {
        SCOPED_TRACE(c.language);
        start(c.language, c.width, 640);
        EXPECT_EQ(eng::Director::getInstance()->getDesignResolutionSize().width, c.designWidth);
        auto* wood = eng::ui::ImageView::create("UI/CommonBG/WoodBG.png", false);
        wood->setPosition({c.designWidth / 2, kDesignHeight / 2});
        show(wood);
        auto* button = eng::ui::Button::create("UI/MainMenu/bg_gray_layer.png", "", "", false);
        button->setName("Button_look");
        button->setPosition({200, 200});
        int clicks = 0;
        button->addClickEventListener([&clicks](eng::ui::Widget*) { ++clicks; });
        show(button, 1);
        run(0.1f);

        EXPECT_EQ(tap("Button_look"), "");
        EXPECT_EQ(clicks, 1);
        EXPECT_NE(tap("Button_absent"), "");
        bool listed = false;
        for (const auto& node : tree()) listed = listed || node["name"] == "Button_look";
        EXPECT_TRUE(listed);
        EXPECT_TRUE(std::filesystem::file_size(shot("fixture")) > 0);

        // A picture that the game does not have fails the test that asked for it.
        show(eng::ui::ImageView::create("UI/no_such_picture.png", false));
        EXPECT_NE(takeMissingAsset(), "");
    }
}

TEST_F(LookFixtureTest, EachGameEndsWithTheProcessAsItFoundIt) {
    eng::Director* director = eng::Director::getInstance();
    director->setFrameSize({1136, 640});
    director->setDesignResolutionSize(1136, 640, eng::ResolutionPolicy::FixedHeight);
    const std::string font = GameConstants::s_ttfConifg.fontFilePath;

    // A narrow game in Chinese turns English off, takes the system font and shows 960 whole.
    start("zh", 800, 640);
    EXPECT_FALSE(Util::sUseEnglish);
    EXPECT_EQ(director->getDesignResolutionSize().width, kNarrowDesignWidth);
    // The next game is English again, whatever the last one chose.
    start("en", 1136, 640);
    EXPECT_TRUE(Util::sUseEnglish);
    EXPECT_EQ(GameConstants::s_ttfConifg.fontFilePath, font);
    start("zh", 800, 640);

    // Once the game ends, the next test sees the view, design size, language and font of before.
    TearDown();
    EXPECT_TRUE(Util::sUseEnglish);
    EXPECT_EQ(GameConstants::s_ttfConifg.fontFilePath, font);
    EXPECT_EQ(director->getFrameSize(), (eng::Size{1136, 640}));
    EXPECT_EQ(director->getDesignResolutionSize(), (eng::Size{1136, 640}));
    EXPECT_EQ(director->getResolutionPolicy(), eng::ResolutionPolicy::FixedHeight);
    EXPECT_EQ(director->getVisibleSize(), (eng::Size{1136, 640}));
}

}  // namespace
