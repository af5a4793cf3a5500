/*
 * Serves the record classes over HTTP under /1/classes/. route() wires the library's server to the
 * four handlers, each behind a check of the two keys; a handler reads class and id from the path,
 * checks the query or body where it has one, calls the store and answers JSON. start() binds and
 * runs the accept loop on a thread of its own; stop() ends the loop and joins that thread.
 */
#include "CloudService.h"

#include <httplib.h>
#include <sys/socket.h>

#include <chrono>
#include <nlohmann/json.hpp>

#include "CloudRecords.h"
#include "CloudStore.h"

namespace cloud {
namespace {

constexpr const char* kJson = "application/json";
constexpr const char* kClassPath = "/1/classes/";

/// The class and the record id of an address "/1/classes/<Class>[/<id>]".
struct Target {
    const RecordClass* recordClass = nullptr;
    std::string objectId;
    bool hasId = false;
};

Target readTarget(const std::string& path) {
    Target target;
    const std::string_view prefix = kClassPath;
    if (path.compare(0, prefix.size(), prefix) != 0)
        return target;
    const std::string rest = path.substr(prefix.size());
    // "Player/abc" splits into class Player and id "abc". Without a slash, npos makes substr take
    // the whole rest; "Player/" counts as having an id, though an empty one.
    const std::size_t slash = rest.find('/');
    target.recordClass = findClass(rest.substr(0, slash));
    if (slash != std::string::npos) {
        target.hasId = true;
        target.objectId = rest.substr(slash + 1);
    }
    return target;
}

void answer(httplib::Response& response, int status, const nlohmann::ordered_json& body) {
    response.status = status;
    // A refusal may quote the request, whose bytes need not be UTF-8: those are written as U+FFFD.
    response.set_content(body.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace), kJson);
}

void fail(httplib::Response& response, int status, const std::string& error) {
    answer(response, status, nlohmann::ordered_json{{"code", status}, {"error", error}});
}

/// The raw query of a request target, after its "?".
std::string_view rawQuery(const httplib::Request& request) {
    // Taken from the target because splitQuery needs the text still encoded. The result is a view
    // into the request and must not outlive it.
    const std::string_view target = request.target;
    const std::size_t mark = target.find('?');
    return mark == std::string_view::npos ? std::string_view() : target.substr(mark + 1);
}

bool hasJsonBody(const httplib::Request& request) {
    const std::string type = request.get_header_value("Content-Type");
    // Accepts parameters, as in "application/json; charset=utf-8"; the ";" keeps out longer names
    // such as "application/jsonp".
    return type == kJson || type.rfind(std::string(kJson) + ";", 0) == 0;
}

/// The changes of a POST or PUT body; none, with the refusal answered, when it is not one.
std::optional<std::vector<Change>> readBody(const RecordClass& recordClass, const httplib::Request& request,
                                            httplib::Response& response) {
    if (!hasJsonBody(request)) {
        fail(response, 400, "the body must be application/json");
        return std::nullopt;
    }
    auto changes = readChanges(recordClass, request.body);
    if (auto* error = std::get_if<std::string>(&changes)) {
        fail(response, 400, *error);
        return std::nullopt;
    }
    return std::get<0>(std::move(changes));
}

}  // namespace

std::filesystem::path storeFile(const std::filesystem::path& dataDir) {
    return dataDir / "cloud.db";
}
std::filesystem::path keysFile(const std::filesystem::path& dataDir) {
    return dataDir / "cloud-keys.json";
}

// The store's path comes from m_options because options has been moved from by then; that needs
// m_options declared before m_store, as members are initialised in order of declaration.
CloudService::CloudService(Options options)
    : m_options(std::move(options)),
      m_store(std::make_unique<CloudStore>(storeFile(m_options.dataDir))),
      m_server(std::make_unique<httplib::Server>()) {
    route();
}

// Joins the thread while the store and the server that it uses still exist.
CloudService::~CloudService() {
    stop();
}

void CloudService::route() {
    httplib::Server& server = *m_server;
    server.set_payload_max_length(m_options.maxBodyBytes);
    // The library calls this while it binds; start() needs the descriptor kept here for its own
    // listen call.
    server.set_socket_options([this](int socket) {
        const int yes = 1;
        ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        m_listenSocket = socket;
    });
    server.set_tcp_nodelay(true);  // replies are small: waiting to fill a packet costs tens of milliseconds
    server.set_read_timeout(10, 0);
    server.set_write_timeout(10, 0);
    // Wraps a handler so that the keys are checked before the path is looked at: a request without
    // them gets 401 whether or not the class exists.
    const auto guarded = [this](void (CloudService::*handler)(const httplib::Request&, httplib::Response&)) {
        return [this, handler](const httplib::Request& request, httplib::Response& response) {
            if (!authorised(request))
                return fail(response, 401, "unauthorized");
            (this->*handler)(request, response);
        };
    };
    const std::string any = std::string(kClassPath) + ".*";
    server.Post(any, guarded(&CloudService::create));
    server.Get(any, guarded(&CloudService::find));
    server.Put(any, guarded(&CloudService::update));
    server.Delete(any, guarded(&CloudService::remove));
    // Runs for refusals of the library and of the handlers alike. fail() has already given the
    // latter a body, which is kept; an empty one gets the JSON form here.
    server.set_error_handler([](const httplib::Request&, httplib::Response& response) {
        if (response.body.empty())
            fail(response, response.status, response.status == 413 ? "body too large" : "not found");
    });
    // What a handler throws becomes a 500 whose text holds nothing of the exception.
    server.set_exception_handler([](const httplib::Request&, httplib::Response& response,
                                    const std::exception_ptr&) { fail(response, 500, "internal error"); });
}

bool CloudService::authorised(const httplib::Request& request) const {
    // A missing header reads as an empty text, which differs in size from a 40-letter key.
    return sameSecret(request.get_header_value("X-Parse-Application-Id"), m_options.keys.applicationId) &&
           sameSecret(request.get_header_value("X-Parse-REST-API-Key"), m_options.keys.restKey);
}

std::int64_t CloudService::now() const {
    // Records carry whole seconds.
    const std::int64_t milliseconds = m_options.clock();
    // The second modulo makes this round down for negative times too: 1500 gives 1000 and -1 gives
    // -1000. formatTime prints whole seconds, so the stamp handed to the store equals the one in
    // the answer.
    return milliseconds - ((milliseconds % 1000) + 1000) % 1000;
}

void CloudService::create(const httplib::Request& request, httplib::Response& response) {
    const Target target = readTarget(request.path);
    if (!target.recordClass || target.hasId || !target.recordClass->clientCreates ||
        !rawQuery(request).empty())
        return fail(response, 404, "not found");
    // When this returns none, readBody has already answered the refusal.
    const std::optional<std::vector<Change>> changes = readBody(*target.recordClass, request, response);
    if (!changes)
        return;
    const CloudStore::Created created = m_store->create(*target.recordClass, *changes, now());
    answer(response, 201, {{"objectId", created.objectId}, {"createdAt", formatTime(created.createdAt)}});
}

void CloudService::find(const httplib::Request& request, httplib::Response& response) {
    const Target target = readTarget(request.path);
    // Login records can be created and updated but not read, and no record can be fetched by its
    // id.
    if (!target.recordClass || target.hasId || target.recordClass == &loginClass())
        return fail(response, 404, "not found");
    auto parts = splitQuery(rawQuery(request));
    if (auto* error = std::get_if<std::string>(&parts))
        return fail(response, 400, *error);
    CloudStore::Found found;
    if (target.recordClass == &playerClass()) {
        auto query = readPlayerQuery(std::get<0>(parts));
        if (auto* error = std::get_if<std::string>(&query))
            return fail(response, 400, *error);
        found = m_store->findPlayers(std::get<0>(query));
    } else {
        auto query = readGiftCodeQuery(std::get<0>(parts));
        if (auto* error = std::get_if<std::string>(&query))
            return fail(response, 400, *error);
        found = m_store->findGiftCodes(std::get<0>(query).code);
    }
    nlohmann::ordered_json body{{"results", std::move(found.results)}};
    // Written only if the store returned a count, so a client can tell a count of 0 from none.
    if (found.count)
        body["count"] = *found.count;
    answer(response, 200, body);
}

void CloudService::update(const httplib::Request& request, httplib::Response& response) {
    const Target target = readTarget(request.path);
    if (!target.recordClass || target.recordClass == &giftCodeClass() || !isObjectId(target.objectId) ||
        !rawQuery(request).empty())
        return fail(response, 404, "not found");
    // The body is checked before the record is sought, so a bad body gets 400 even when no record
    // has the id.
    const std::optional<std::vector<Change>> changes = readBody(*target.recordClass, request, response);
    if (!changes)
        return;
    // Taken once, so that the answer carries the very time given to the store.
    const std::int64_t stamp = now();
    if (!m_store->update(*target.recordClass, target.objectId, *changes, stamp))
        return fail(response, 404, "not found");
    answer(response, 200, {{"updatedAt", formatTime(stamp)}});
}

void CloudService::remove(const httplib::Request& request, httplib::Response& response) {
    const Target target = readTarget(request.path);
    // The order of the tests matters: the store is reached only after the class and the id have
    // passed. A null class fails the first.
    if (target.recordClass != &giftCodeClass() || !isObjectId(target.objectId) ||
        !m_store->remove(giftCodeClass(), target.objectId))
        return fail(response, 404, "not found");
    answer(response, 200, nlohmann::ordered_json::object());
}

// Returns the port in use, which for 0 is the one the system picked, or -1 when binding fails,
// with no thread started.
int CloudService::start(const std::string& host, int port) {
    const int bound =
        port == 0 ? m_server->bind_to_any_port(host) : (m_server->bind_to_port(host, port) ? port : -1);
    if (bound < 0)
        return -1;
    // The library queues only five connections; many players connecting at once would wait for resends.
    ::listen(m_listenSocket, SOMAXCONN);
    // Binding is done by now on the caller's thread, so its failure could be returned and
    // m_listenSocket was set in time for the listen call above.
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    // A stop that came before the loop runs would be missed, and the loop would never end.
    while (!m_server->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return bound;
}

// May be called twice or without a start: the thread is not joinable then.
void CloudService::stop() {
    m_server->stop();
    if (m_thread.joinable())
        m_thread.join();
}

}  // namespace cloud
