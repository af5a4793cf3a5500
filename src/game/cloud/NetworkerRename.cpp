#include <nlohmann/json.hpp>

#include "cloud/Networker.h"
#include "data/Player.h"

namespace {

constexpr const char* kUpdateNameTag = "updateName";

}  // namespace

// Obscenities only, each in the casings players write them; none may stand inside a generated name
// ("Pass Assassin" holds "ass"), so every random name stays allowed.
const std::vector<std::wstring> Networker::CANNOT_USE_NAME = {
    L"sex",  L"SM",   L"FUCK",  L"Fuck",  L"fuck",  L"SHIT", L"Shit", L"shit",   L"CUNT",
    L"Cunt", L"cunt", L"BITCH", L"Bitch", L"bitch", L"傻逼", L"操你", L"他妈的", L"狗日的",
};

void Networker::updateName(const std::string& nameText, Callback callback, eng::Node* node) {
    Json body = Json::object();
    body["Name"] = nameText;
    sendCloudCommand(PUT, "/" + Player::getInstance()->ID, body.dump(), kUpdateNameTag, std::move(callback),
                     node);
}

void Networker::updateNameReply(const Json& /*reply*/) {
    callPendingCallback(true, nullptr);
}
