#pragma once

#include <httplib.h>

#include <chrono>
#include <string>
#include <thread>

namespace cloudtest {

/// Hands every request of any method to `handler` and serves on a free loopback port from `thread`, for the
/// stand-ins of the cloud service; returns the port once the server runs. Its owner stops the server and
/// joins the thread.
inline int serveOnLoopback(httplib::Server& server, std::thread& thread,
                           const httplib::Server::Handler& handler) {
    server.Get(".*", handler);
    server.Post(".*", handler);
    server.Put(".*", handler);
    server.Delete(".*", handler);
    const int port = server.bind_to_any_port("127.0.0.1");
    thread = std::thread([&server] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return port;
}

/// Answers with a reply that promises a longer body than it sends, then drops the connection.
inline void cutOff(httplib::Response& res) {
    res.set_content_provider(4096, "application/json", [](std::size_t, std::size_t, httplib::DataSink& sink) {
        const std::string part = R"({"results":[{"Team":"26378)";
        sink.write(part.data(), part.size());
        return false;
    });
}

}  // namespace cloudtest
