#include <nlohmann/json.hpp>

#include "cloud/Networker.h"
#include "data/Player.h"

namespace {

constexpr const char* kUpdateNameTag = "updateName";

}  // namespace

const std::vector<std::wstring> Networker::CANNOT_USE_NAME = {
    L"sex", L"SM", L"FUCK", L"Fuck", L"fuck",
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
