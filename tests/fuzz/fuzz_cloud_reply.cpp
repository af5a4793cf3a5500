// The cloud client's reading of the service's replies. Each input names one of the game's requests, the
// reply's status and its body; a loopback server answers the request with them, and the reply goes the
// whole way, through the HTTP client and the request's handler, to the caller. Every request must end
// with its exchange delivered, whatever came back.
#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "FuzzSupport.h"
#include "cloud/Networker.h"
#include "data/Card.h"
#include "engine/core/Ref.h"
#include "engine/net/HttpClient.h"
#include "engine/system/MainThreadQueue.h"

namespace {

using namespace std::chrono_literals;

/// Answers every request with the reply it was last given.
class LoopbackCloud {
  public:
    LoopbackCloud() {
        const auto handler = [this](const httplib::Request&, httplib::Response& response) {
            std::lock_guard lock(mutex_);
            response.status = status_;
            response.set_content(body_, "application/json");
        };
        server_.Get(".*", handler);
        server_.Post(".*", handler);
        server_.Put(".*", handler);
        server_.Delete(".*", handler);
        server_.set_tcp_nodelay(true);
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(1ms);
    }
    [[nodiscard]] std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    void answer(int status, std::string body) {
        std::lock_guard lock(mutex_);
        status_ = status;
        body_ = std::move(body);
    }

  private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    int status_ = 200;
    std::string body_ = "{}";
};

LoopbackCloud* cloud = nullptr;
std::string savedProfile;

/// Runs the engine thread's queue until every exchange has been delivered.
void settle() {
    for (int round = 0; eng::HttpClient::requestsInFlight() > 0; ++round) {
        if (round > 200000)
            fuzz::finding("an exchange was never delivered");
        eng::MainThreadQueue::instance().drain();
        eng::ReleasePool::current().drain();
        std::this_thread::sleep_for(20us);
    }
    eng::MainThreadQueue::instance().drain();
    eng::ReleasePool::current().drain();
}

std::vector<Card*> team(Player& me) {
    std::vector<Card*> cards;
    for (const auto& card : me.CardInBox) cards.push_back(card.get());
    return cards;
}

/// Sends the request numbered `which` (of 17) on behalf of a player whose records all exist.
void sendRequest(int which, Networker& sender, Player& me, const Networker::Callback& done) {
    switch (which) {
        case 0:
            return sender.createPlayer(team(me), me.GearScore, done, nullptr);
        case 1:
            return sender.sendSurviveTime(125, done, nullptr);
        case 2:
            return sender.sendPvPResult(team(me), Networker::PVP_WIN, done, nullptr);
        case 3:
            return sender.sendPvPResult(team(me), Networker::PVP_LOSE, done, nullptr);
        case 4:
            return sender.getPvPEnemyFromCloud(Networker::PVP_WIN, me.GearScore, done, nullptr);
        case 5:
            return sender.getPvPEnemyFromCloud(Networker::PVP_LOSE, me.GearScore, done, nullptr);
        case 6:
            return sender.getPvPRank(done, nullptr);
        case 7:
            return sender.getWeeklyRank(done, nullptr);
        case 8:
            return sender.getSurviveRank(done, nullptr);
        case 9:
            return sender.getTotalRankList(done, nullptr);
        case 10:
            return sender.getWeeklyRankList(done, nullptr);
        case 11:
            return sender.getSurviveRankList(done, nullptr);
        case 12:
            return sender.cloudLogin(done, nullptr);
        case 13:
            return sender.exchangeGiftCode("GIFT2026", done, nullptr);
        case 14:
            return sender.updateName(Networker::nameText("Knight"), done, nullptr);
        default:
            return sender.monthPay(done, nullptr, which % 2 == 0);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    cloud = new LoopbackCloud();
    setenv("MARVOLT_CLOUD_BASE_URL", cloud->base().c_str(), 1);
    setenv("MARVOLT_CLOUD_APPLICATION_ID", "AppId0123456789012345678901234567890123", 1);
    setenv("MARVOLT_CLOUD_REST_KEY", "RestKey012345678901234567890123456789012", 1);
    fuzz::openStore();
    // A first run, whose login the service answers, then a player with records on the service.
    cloud->answer(201, R"({"objectId":"L1","createdAt":"2026-01-05T12:00:00.000Z"})");
    Player& me = fuzz::relaunch();
    settle();
    me.ID = "P1";
    me.LoginID = "L1";
    me.LoginCounter = 1;
    me.PvPScore = 100;
    me.PvPWeeklyScore = 100;
    savedProfile = me.Serialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return -1;
    static constexpr int kStatuses[] = {200, 201, 400, 404, 500};
    const int which = data[0] % 17;
    const int status = kStatuses[data[1] % std::size(kStatuses)];
    cloud->answer(status, std::string(reinterpret_cast<const char*>(data + 2), size - 2));

    fuzz::storeSigned(savedProfile);
    Player& me = fuzz::relaunch();
    Networker sender;
    int calls = 0;
    sendRequest(which, sender, me, [&calls](bool, void*) { ++calls; });
    settle();
    if (calls > 1)
        fuzz::finding("a request was answered more than once");
    if (me.getCoin() < 0 || me.getDiamond() < 0)
        fuzz::finding("a reply left a negative balance");
    return 0;
}
