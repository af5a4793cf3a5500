// Every screen that talks to the cloud, played by taps against a service that is absent, silent, slow, cut
// off mid-reply or answering rubbish: each shows its notice, leaves neither the waiting panel nor a held back
// key behind, keeps the saved profile as it was, and closes with the back key.

#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/Settings.h"
#include "arena/PvPLayer.h"
#include "battle/GameCompleteLayer.h"
#include "battle/Unit.h"
#include "cloud/Networker.h"
#include "data/Card.h"
#include "data/Chapter.h"
#include "data/DailyMission.h"
#include "data/Player.h"
#include "engine/io/KeyValueStore.h"
#include "engine/scene/Scene.h"
#include "engine/system/HostMain.h"
#include "engine/ui/Button.h"
#include "engine/ui/EditBox.h"
#include "game/cloud/LoopbackServer.h"
#include "game/menu/HubLookTest.h"
#include "menu/MainMenuScene.h"
#include "menu/MissionLayer.h"
#include "menu/TheTrialLayer.h"
#include "preparation/BattlePreparePvPInfoLayer.h"
#include "preparation/BattlePreparingLayer.h"
#include "preparation/RankingLayer.h"
#include "progress/SettingLayer.h"
#include "rewards/SignInLayer.h"
#include "ui/common/BackkeyInterface.h"
#include "ui/common/ToastLayer.h"
#include "util/TextTable.h"

namespace {

using namespace std::chrono_literals;
using Screen = MainMenuScene::Screen;

/// How the stand-in service fails.
enum class Failure { Absent, Silent, Slow, CutOff, NotJson, WrongTypes, Huge, ServerError, WrongIds };

const char* nameOf(Failure failure) {
    switch (failure) {
        case Failure::Absent:
            return "absent";
        case Failure::Silent:
            return "accepts and never answers";
        case Failure::Slow:
            return "answers after the time-out";
        case Failure::CutOff:
            return "cut off mid-reply";
        case Failure::NotJson:
            return "not JSON";
        case Failure::WrongTypes:
            return "wrong types";
        case Failure::Huge:
            return "huge";
        case Failure::ServerError:
            return "HTTP 500";
        case Failure::WrongIds:
            return "ids that are paths";
    }
    return "";
}

/// The failures of any request.
const std::vector<Failure> kEveryFailure = {Failure::Absent, Failure::Silent,     Failure::Slow,
                                            Failure::CutOff, Failure::NotJson,    Failure::WrongTypes,
                                            Failure::Huge,   Failure::ServerError};

/// The time-outs the tests run with, in seconds: a silent service costs their sum in real time.
constexpr const char* kShortTimeout = "1";
constexpr auto kSlowReply = 3s;
constexpr const char* kDate = "2026-01-05T12:00:00.000Z";

/// A loopback stand-in for the cloud service that answers every request in the way set last: like an empty
/// service (`working`), or with one of the failures. "Absent" points the game at a port nobody listens on.
class FailingCloud {
  public:
    FailingCloud() {
        auto handler = [this](const httplib::Request& req, httplib::Response& res) { answer(req, res); };
        port_ = cloudtest::serveOnLoopback(server_, thread_, handler);
        closedPort_ = freePort();
    }
    ~FailingCloud() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        server_.stop();
        thread_.join();
    }
    FailingCloud(const FailingCloud&) = delete;
    FailingCloud& operator=(const FailingCloud&) = delete;

    [[nodiscard]] std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    /// An address where nothing listens.
    [[nodiscard]] std::string closedUrl() const { return "http://127.0.0.1:" + std::to_string(closedPort_); }
    /// Answers like a service without records from now on.
    void working() { set(false, Failure::Absent); }
    void fail(Failure failure) { set(true, failure); }
    [[nodiscard]] int requests() {
        std::lock_guard lock(mutex_);
        return requests_;
    }

  private:
    void set(bool failing, Failure failure) {
        {
            std::lock_guard lock(mutex_);
            failing_ = failing;
            failure_ = failure;
            ++generation_;
        }
        // A request still held by the last failure is let go.
        wake_.notify_all();
        const bool absent = failing && failure == Failure::Absent;
        eng::host::setCloudMode(absent ? closedUrl() : url());
    }

    /// A port that was free a moment ago and has nothing listening on it.
    static int freePort() {
        const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        ::bind(socket, reinterpret_cast<sockaddr*>(&address), size);
        ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &size);
        ::close(socket);
        return ntohs(address.sin_port);
    }

    /// Waits for `time`, or until the failure changes or the stand-in stops.
    void hold(std::unique_lock<std::mutex>& lock, std::chrono::seconds time) {
        const int generation = generation_;
        wake_.wait_for(lock, time, [&] { return stopping_ || generation_ != generation; });
    }

    void answer(const httplib::Request& req, httplib::Response& res) {
        std::unique_lock lock(mutex_);
        ++requests_;
        const bool post = req.method == "POST";
        std::string body = R"({"results":[],"count":0})";
        if (post)
            body = std::string(R"({"objectId":"Stand00001","createdAt":")") + kDate + "\"}";
        else if (req.method == "PUT")
            body = std::string(R"({"updatedAt":")") + kDate + "\"}";
        else if (req.method == "DELETE")
            body = "{}";
        res.status = post ? 201 : 200;
        if (!failing_) {
            res.set_content(body, "application/json");
            return;
        }
        switch (failure_) {
            case Failure::Absent:
                break;
            case Failure::Silent:
                hold(lock, 60s);
                return;
            case Failure::Slow:
                hold(lock, kSlowReply);
                break;
            case Failure::CutOff:
                cloudtest::cutOff(res);
                return;
            case Failure::NotJson:
                body = "<html><body>Service Unavailable</body></html>";
                break;
            case Failure::WrongTypes:
                body = R"({"objectId":7,"createdAt":1767614400,"updatedAt":true,"count":"12",)"
                       R"("results":{"Team":5,"Code":["x"]}})";
                break;
            case Failure::Huge:
                body = R"({"results":[],"count":0,"padding":")" + std::string(5 << 20, 'x') + "\"}";
                break;
            case Failure::ServerError:
                res.status = 500;
                body = R"({"code":1,"error":"internal error"})";
                break;
            case Failure::WrongIds:
                if (post)
                    body = std::string(R"({"objectId":"../Login/L1","createdAt":")") + kDate + "\"}";
                else if (req.method == "PUT")
                    body = std::string(R"({"objectId":"L1/../x","updatedAt":")") + kDate + "\"}";
                else
                    body = R"({"count":1,"results":[{"objectId":"../GiftCode/x","Code":"GIFT2026",)"
                           R"("Sequence":1,"Type":"500,20,0"}]})";
                break;
        }
        res.set_content(body, "application/json");
    }

    httplib::Server server_;
    int port_ = 0;
    int closedPort_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    bool failing_ = false;
    Failure failure_ = Failure::Absent;
    int requests_ = 0;
    int generation_ = 0;
};

Player& me() {
    return *Player::getInstance();
}

class CloudFailureTest : public HubLookTest {
  protected:
    void SetUp() override {
        setenv(::Settings::environmentName(Networker::CONNECT_TIMEOUT_SETTING).c_str(), kShortTimeout, 1);
        setenv(::Settings::environmentName(Networker::READ_TIMEOUT_SETTING).c_str(), kShortTimeout, 1);
    }
    // Kept for the whole test, which may start the game several times.
    ~CloudFailureTest() override {
        unsetenv(::Settings::environmentName(Networker::CONNECT_TIMEOUT_SETTING).c_str());
        unsetenv(::Settings::environmentName(Networker::READ_TIMEOUT_SETTING).c_str());
    }

    /// Launches in the language against the stand-in, at rank `rank` with an arena team of one swordsman and
    /// the campaign far enough for every hub icon; the hub, or null.
    MainMenuScene* launch(const std::string& language, int rank = 20) {
        start(language, 1136, 640, cloud.url());
        cloud.working();
        me().Rank = rank;
        me().normalChapter = 1;
        me().normalMission = 5;
        eng::Ref<Card> card = Card::createMyCard(Unit::UNIT_CAMP_FOOTMAN, 0, 10, 1);
        card->arenaSlot = 1;
        card->arenaPosition = 1;
        me().CardInBox.push_back(card);
        hub = enterHub();
        if (hub)
            hub->showFuncIcons(false);
        run(0.5f);
        return hub;
    }

    std::string tapNode(const eng::Node* node) {
        const eng::Rect r = look::worldRect(node);
        return tap(r.getMidX(), r.getMidY());
    }
    std::string tapMapButton(MainMenuScene::MapButton which) {
        std::string result = tapNode(hub->getMapButton(which));
        run(1);
        return result;
    }

    /// The saved profile, as the next launch would read it.
    static std::string save() {
        return eng::KeyValueStore::getInstance().getStringForKey(Player::TAG("Player"));
    }
    /// Whether any waiting panel is in the running scene.
    [[nodiscard]] bool waitingPanelShows() const {
        bool found = false;
        std::function<void(eng::Node*)> visit = [&](eng::Node* node) {
            if (node->getTag() == Networker::WAITING_PANEL_TAG)
                found = true;
            for (const auto& child : node->getChildren()) visit(child.get());
        };
        visit(scene());
        return found;
    }
    [[nodiscard]] std::string notice() const {
        auto* toast = dynamic_cast<ToastLayer*>(find("ToastLayer"));
        return toast ? toast->getText() : "";
    }

    /// For each failure: sets it, runs `act` (the taps that send the request), and expects the notice of
    /// `key`, no waiting panel, the back key free, the saved profile unchanged, and the notice
    /// gone 3 s later. `expected` may give another notice for one failure.
    void expectEachFailure(const std::vector<Failure>& failures, const std::function<void()>& act,
                           const std::string& key, const std::function<std::string(Failure)>& expected = {}) {
        for (Failure failure : failures) {
            SCOPED_TRACE(nameOf(failure));
            cloud.fail(failure);
            const std::string saved = save();
            const int asked = cloud.requests();
            act();
            run(0.5f);
            const std::string want = expected ? expected(failure) : std::string();
            EXPECT_EQ(notice(), TextTable::text(want.empty() ? key : want));
            EXPECT_FALSE(waitingPanelShows());
            EXPECT_FALSE(BackkeyInterface::s_bBackkeyHandled) << "the back key is free again";
            EXPECT_EQ(save(), saved) << "the saved profile";
            if (failure != Failure::Absent) {
                EXPECT_GT(cloud.requests(), asked) << "the request reached the stand-in";
            }
            run(3);
            EXPECT_EQ(find("ToastLayer"), nullptr) << "the notice is gone after 3 s";
        }
        cloud.working();
    }

    /// The back key closes the screen in the slot.
    void expectBackCloses(Screen screen) {
        EXPECT_TRUE(hub->isOpen(screen));
        EXPECT_EQ(backKey(), "");
        run(1);
        EXPECT_FALSE(hub->isOpen(screen)) << "the back key closes the screen";
    }

    /// Opens arena team preparation through the hub's arena button.
    BattlePreparingLayer* openArena() {
        EXPECT_EQ(tapMapButton(MainMenuScene::ARENA), "");
        return BattlePreparingLayer::openOnHub();
    }

    FailingCloud cloud;
    MainMenuScene* hub = nullptr;
};

TEST_F(CloudFailureTest, ArenaFightShowsTheNetworkNoticeAndSpendsNoAttempt) {
    for (const char* language : {"en", "zh"}) {
        SCOPED_TRACE(language);
        ASSERT_NE(launch(language), nullptr);
        BattlePreparingLayer* screen = openArena();
        ASSERT_NE(screen, nullptr);
        const int attempts = me().PvPChanceNum;
        ASSERT_GT(attempts, 0);
        // Without a record Fight creates one first; with one it asks for an opponent at once.
        std::vector<Failure> creation = kEveryFailure;
        creation.push_back(Failure::WrongIds);
        expectEachFailure(
            creation, [&] { ASSERT_EQ(tap("Button_fight"), ""); }, ToastLayer::CONNECT_TO_NET_FAILED);
        EXPECT_TRUE(me().ID.empty());
        me().ID = "Own0000001";
        me().save2Flash();
        expectEachFailure(
            kEveryFailure, [&] { ASSERT_EQ(tap("Button_fight"), ""); }, ToastLayer::CONNECT_TO_NET_FAILED);
        EXPECT_EQ(me().PvPChanceNum, attempts);
        EXPECT_EQ(screen->getPvPInfoLayer()->getPvPChanceNum(), attempts);
        EXPECT_TRUE(me().opponentCards.empty());
        EXPECT_EQ(backKey(), "");
        run(1);
        EXPECT_EQ(BattlePreparingLayer::openOnHub(), nullptr) << "the back key closes team preparation";
        TearDown();
    }
}

TEST_F(CloudFailureTest, EachLeaderboardShowsTheNetworkNoticeAndAsksAgainOnTheNextTap) {
    for (const char* language : {"en", "zh"}) {
        SCOPED_TRACE(language);
        ASSERT_NE(launch(language), nullptr);
        BattlePreparingLayer* screen = openArena();
        ASSERT_NE(screen, nullptr);
        // The arena panel's button asks for the total board first.
        expectEachFailure(
            kEveryFailure, [&] { ASSERT_EQ(tap("Button_rank"), ""); }, ToastLayer::CONNECT_TO_NET_FAILED);
        EXPECT_EQ(find("RankingLayer"), nullptr);
        EXPECT_TRUE(screen->getPvPInfoLayer()->getRankButton()->isTouchEnabled()) << "the button works again";

        // Opened from a working service, the other two boards fail on their own tabs.
        ASSERT_EQ(tap("Button_rank"), "");
        run(1);
        auto* board = dynamic_cast<RankingLayer*>(find("RankingLayer"));
        ASSERT_NE(board, nullptr);
        // A focused tab takes no touch: each try goes from the total board to the tab.
        for (auto kind : {RankingLayer::WEEKLY, RankingLayer::TRIAL}) {
            SCOPED_TRACE(kind);
            expectEachFailure(
                kEveryFailure,
                [&] {
                    ASSERT_EQ(tapNode(board->getTab(RankingLayer::TOTAL)), "");
                    ASSERT_EQ(tapNode(board->getTab(kind)), "");
                },
                ToastLayer::CONNECT_TO_NET_FAILED);
            EXPECT_FALSE(board->isFetched(kind));
        }
        EXPECT_EQ(backKey(), "");
        run(1);
        EXPECT_EQ(find("RankingLayer"), nullptr) << "the back key closes the board";
        EXPECT_EQ(BattlePreparingLayer::openOnHub(), screen);
        TearDown();
    }
}

TEST_F(CloudFailureTest, TheEndlessTrialsRankingButtonShowsTheNetworkNotice) {
    for (const char* language : {"en", "zh"}) {
        SCOPED_TRACE(language);
        ASSERT_NE(launch(language), nullptr);
        ASSERT_EQ(tapMapButton(MainMenuScene::TRIALS), "");
        ASSERT_TRUE(hub->isOpen(Screen::Trial));
        expectEachFailure(
            kEveryFailure, [&] { ASSERT_EQ(tap("Button_trial_rank"), ""); },
            ToastLayer::CONNECT_TO_NET_FAILED);
        EXPECT_EQ(find("RankingLayer"), nullptr);
        expectBackCloses(Screen::Trial);
        TearDown();
    }
}

TEST_F(CloudFailureTest, SignInShowsTheNetworkNoticeAndTheDayStaysDue) {
    for (const char* language : {"en", "zh"}) {
        SCOPED_TRACE(language);
        ASSERT_NE(launch(language), nullptr);
        me().LoginCounter = 3;
        me().LoginID = "Login00001";
        me().save2Flash();
        ASSERT_EQ(tap("Button_sign_in"), "");
        run(1);
        ASSERT_TRUE(hub->isOpen(Screen::SignIn));
        auto* screen = dynamic_cast<SignInLayer*>(*hub->getScreenSlot(Screen::SignIn));
        ASSERT_NE(screen, nullptr);
        std::vector<Failure> failures = kEveryFailure;
        failures.push_back(Failure::WrongIds);
        expectEachFailure(
            failures, [&] { ASSERT_EQ(tapNode(screen->getDayButton(3)), ""); },
            ToastLayer::CONNECT_TO_NET_FAILED);
        EXPECT_TRUE(screen->getDayButton(3)->getChildByTag(SignInLayer::kSelectTipTag))
            << "the day stays due";
        expectBackCloses(Screen::SignIn);
        TearDown();
    }
}

TEST_F(CloudFailureTest, TheMonthCardClaimShowsItsErrorAndStaysClaimable) {
    for (const char* language : {"en", "zh"}) {
        SCOPED_TRACE(language);
        ASSERT_NE(launch(language), nullptr);
        me().MonthPay = true;
        me().LoginID = "Login00001";
        me().save2Flash();
        ASSERT_EQ(tapMapButton(MainMenuScene::MISSIONS), "");
        ASSERT_TRUE(hub->isOpen(Screen::Mission));
        auto* screen = dynamic_cast<MissionLayer*>(*hub->getScreenSlot(Screen::Mission));
        ASSERT_NE(screen, nullptr);
        eng::ui::Button* claim = nullptr;
        for (std::size_t i = 0; i < screen->getListedDailyMissions().size(); ++i)
            if (screen->getListedDailyMissions()[i]->type == DailyMission::MONTH_CARD)
                claim = screen->getDailyClaimButtons()[i];
        ASSERT_NE(claim, nullptr);
        // The card's row is further down the list: the player scrolls to it.
        std::ostringstream out;
        ASSERT_EQ(driver().execute(drive::Command{0, "drag", {"560", "120", "560", "560", "0.5"}}, out), "");
        run(1.5f);
        ASSERT_TRUE(look::inside(look::worldRect(claim), {0, 0, 1136, 640})) << "the claim button is in view";
        std::vector<Failure> failures = kEveryFailure;
        failures.push_back(Failure::WrongIds);
        expectEachFailure(
            failures, [&] { ASSERT_EQ(tapNode(claim), ""); }, ToastLayer::GET_MONTH_CARD_ERROR);
        EXPECT_FALSE(me().Mission[DailyMission::MONTH_CARD]->claimed);
        expectBackCloses(Screen::Mission);
        TearDown();
    }
}

TEST_F(CloudFailureTest, AGiftCodeShowsTheNetworkNoticeAndAnIdThatIsAPathIsRefused) {
    for (const char* language : {"en", "zh"}) {
        SCOPED_TRACE(language);
        ASSERT_NE(launch(language), nullptr);
        ASSERT_EQ(tap("Button_settings"), "");
        run(1);
        ASSERT_TRUE(hub->isOpen(Screen::Setting));
        auto* screen = dynamic_cast<SettingLayer*>(*hub->getScreenSlot(Screen::Setting));
        ASSERT_NE(screen, nullptr);
        ASSERT_EQ(tapNode(screen->getEditBox()), "");
        std::ostringstream out;
        ASSERT_EQ(driver().execute(drive::Command{0, "type", {"GIFT2026"}}, out), "");
        std::vector<Failure> failures = kEveryFailure;
        failures.push_back(Failure::WrongIds);
        // A code whose record cannot be named in a path is not taken: it reads as an unknown code.
        expectEachFailure(
            failures, [&] { ASSERT_EQ(tap("Button_exchange"), ""); }, ToastLayer::CONNECT_TO_NET_FAILED,
            [](Failure f) { return f == Failure::WrongIds ? ToastLayer::INVALID_GIFT_CODE : ""; });
        EXPECT_TRUE(me().ExchangedGiftCodeType.empty());
        expectBackCloses(Screen::Setting);
        TearDown();
    }
}

TEST_F(CloudFailureTest, AFailedStartUpLoginLeavesTheProfileUnregisteredAndTheCampaignPlayable) {
    std::vector<Failure> failures = kEveryFailure;
    failures.push_back(Failure::WrongIds);
    for (Failure failure : failures) {
        SCOPED_TRACE(nameOf(failure));
        cloud.fail(failure);
        start("en", 1136, 640, failure == Failure::Absent ? cloud.closedUrl() : cloud.url());
        hub = enterHub();
        ASSERT_NE(hub, nullptr);
        run(0.5f);
        EXPECT_EQ(me().LoginCounter, 0) << "no login was counted";
        EXPECT_TRUE(me().LoginID.empty());
        EXPECT_FALSE(BackkeyInterface::s_bBackkeyHandled);
        EXPECT_FALSE(waitingPanelShows());
        // The campaign goes on: the stage map opens and the back key brings the hub back.
        ASSERT_EQ(tapMapButton(MainMenuScene::FIGHT), "");
        expectBackCloses(Screen::StageSelect);
        TearDown();
    }
}

TEST_F(CloudFailureTest, AFailedArenaUploadShowsTheNetworkNoticeOnTheResult) {
    ASSERT_NE(launch("en"), nullptr);
    me().PvPScore = me().PvPWeeklyScore = 20;  // a loss is sent too
    ASSERT_NE(openArena(), nullptr);
    ASSERT_EQ(tap("Button_fight"), "");
    PvPLayer* arena = nullptr;
    for (float t = 0; t < 40 && !arena; t += 0.1f) {
        run(0.1f);
        if (PvPLayer::s_ptrPvPLayer && PvPLayer::s_ptrPvPLayer->isRunning())
            arena = PvPLayer::s_ptrPvPLayer;
    }
    ASSERT_NE(arena, nullptr) << "the empty stand-in gives the mirrored opponent";
    // The mirror is made of enemy cards, which every battle scales by the campaign's stage: at stage 1 of
    // chapter 1 hit points x 1.01 and attack x 0.81, so the level-10 swordsman's 664 (667 hp, 53 attack,
    // 13 defence) is 612 (673, 42, 13) on the other side.
    ASSERT_EQ(Chapter::getCurStage(), 1);
    EXPECT_EQ(arena->getMyGS(), 664);
    EXPECT_EQ(arena->getEnemyGS(), 612);
    for (float t = 0; t < 40 && !arena->getFightButton()->isVisible(); t += 1.0f / 60) run(1.0f / 60);
    run(1);
    ASSERT_EQ(tap("Button_fight"), "");
    cloud.fail(Failure::ServerError);
    const int asked = cloud.requests();
    for (float t = 0; t < 240 && !arena->getGameCompleteLayer(); t += 1.0f / 60) run(1.0f / 60);
    ASSERT_NE(arena->getGameCompleteLayer(), nullptr);
    run(0.5f);
    EXPECT_EQ(cloud.requests(), asked + 1) << "the result was uploaded";
    auto* shown = dynamic_cast<ToastLayer*>(find("ToastLayer"));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->getText(), TextTable::text(ToastLayer::CONNECT_TO_NET_FAILED));
    EXPECT_EQ(shown->getParent(), arena);
    EXPECT_FALSE(waitingPanelShows());
    EXPECT_FALSE(BackkeyInterface::s_bBackkeyHandled);
    run(3);
    EXPECT_EQ(find("ToastLayer"), nullptr) << "gone after 3 s";
    ASSERT_EQ(tap("Button_continue"), "");
    for (float t = 0; t < 40 && !BattlePreparingLayer::openOnHub(); t += 0.1f) run(0.1f);
    EXPECT_NE(BattlePreparingLayer::openOnHub(), nullptr) << "the result leads back to team preparation";
}

}  // namespace
