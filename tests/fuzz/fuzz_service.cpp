// The cloud service's handling of requests: routes, queries (where, order, limit, count), bodies and the
// keys. Each input is one request: a method byte, a byte of flags, then the target and, after the first
// line break, the body. In the target "$P", "$L" and "$G" stand for the ids of a player, a login and a
// gift-code record that exist. The service runs in-process on a loopback port; every request must get
// one of the answers the service gives, with a JSON body: a 500 (a fault inside a handler), a dropped
// connection or a memory fault is a finding.
#include <httplib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "CloudRecords.h"
#include "CloudService.h"
#include "CloudStore.h"

namespace {

const cloud::Keys kKeys{"AppId0123456789012345678901234567890123",
                        "RestKey012345678901234567890123456789012"};
/// Requests after which the service starts again on an empty folder, so that searches stay quick.
constexpr int kRequestsPerService = 4096;

[[noreturn]] void finding(const std::string& what) {
    std::fprintf(stderr, "finding: %s\n", what.c_str());
    std::abort();
}

std::filesystem::path scratchFolder() {
    const std::filesystem::path base =
        std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
    return base / ("marvolt-fuzz-service-" + std::to_string(::getpid()));
}

/// A running service with one record of each class, and a client kept connected to it.
struct Running {
    std::unique_ptr<cloud::CloudService> service;
    std::unique_ptr<httplib::Client> client;
    std::string player, login, giftCode;
    int port = -1;
    int requests = 0;

    Running() {
        std::filesystem::remove_all(scratchFolder());
        std::filesystem::create_directories(scratchFolder());
        service = std::make_unique<cloud::CloudService>(cloud::CloudService::Options{scratchFolder(), kKeys});
        player = add(cloud::playerClass(), R"({"Name":"S25pZ2h0AA==","LV":3,"GearScore":3000,"Score":40})");
        login = add(cloud::loginClass(), R"({"Counter":2})");
        giftCode = add(cloud::giftCodeClass(), R"({"Code":"GIFT2026","Type":"100,10,0","Sequence":1})");
        port = service->start("127.0.0.1", 0);
        if (port < 0)
            finding("the service did not start");
        reconnect();
    }
    void reconnect() {
        client = std::make_unique<httplib::Client>("127.0.0.1", port);
        client->set_keep_alive(true);
        client->set_tcp_nodelay(true);
        client->set_read_timeout(10, 0);
    }
    ~Running() {
        client.reset();
        service.reset();
        std::filesystem::remove_all(scratchFolder());
    }

    std::string add(const cloud::RecordClass& recordClass, std::string_view fields) {
        auto changes = cloud::readChanges(recordClass, fields);
        if (!std::holds_alternative<std::vector<cloud::Change>>(changes))
            finding("a seed record does not read: " + std::string(fields));
        return service->store().create(recordClass, std::get<0>(changes), 1767614400000).objectId;
    }
};

std::unique_ptr<Running> running;

/// The target with the record ids put in, and every byte that a request line cannot carry escaped.
std::string targetOf(std::string_view raw, const Running& on) {
    std::string target;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c == '$' && i + 1 < raw.size() && (raw[i + 1] == 'P' || raw[i + 1] == 'L' || raw[i + 1] == 'G')) {
            target += raw[i + 1] == 'P' ? on.player : raw[i + 1] == 'L' ? on.login : on.giftCode;
            ++i;
        } else if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7F) {
            static constexpr char kHex[] = "0123456789ABCDEF";
            target += '%';
            target += kHex[static_cast<unsigned char>(c) >> 4];
            target += kHex[static_cast<unsigned char>(c) & 0xF];
        } else {
            target += c;
        }
    }
    return target.empty() || target[0] != '/' ? "/" + target : target;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    running = std::make_unique<Running>();
    std::atexit([] { running.reset(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return -1;
    if (++running->requests > kRequestsPerService)
        running = std::make_unique<Running>();
    static constexpr const char* kMethods[] = {"GET", "POST", "PUT", "DELETE"};
    const std::uint8_t flags = data[1];
    const std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);
    const std::size_t lineBreak = rest.find('\n');

    httplib::Request request;
    request.method = kMethods[data[0] % 4];
    request.path = targetOf(rest.substr(0, lineBreak), *running);
    if (lineBreak != std::string_view::npos)
        request.body = std::string(rest.substr(lineBreak + 1));
    // Flags: a wrong application id, a wrong REST key, no JSON content type.
    request.set_header("X-Parse-Application-Id", (flags & 1) ? "AppId" : kKeys.applicationId);
    request.set_header("X-Parse-REST-API-Key", (flags & 2) ? kKeys.applicationId : kKeys.restKey);
    if (!(flags & 4))
        request.set_header("Content-Type", "application/json");

    httplib::Result result = running->client->send(request);
    if (!result) {
        // The server may end a kept connection after a refusal; a request on a new one must be answered.
        running->reconnect();
        result = running->client->send(request);
    }
    if (!result)
        finding("no answer to " + request.method + " " + request.path + ": " +
                httplib::to_string(result.error()));
    switch (result->status) {
        case 200:
        case 201:
        case 400:
        case 401:
        case 404:
        case 413:
            break;
        default:
            finding("status " + std::to_string(result->status) + " for " + request.method + " " +
                    request.path);
    }
    if (!nlohmann::json::accept(result->body))
        finding("a body that is not JSON for " + request.method + " " + request.path + ": " + result->body);
    return 0;
}
