#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "CloudClock.h"
#include "CloudKeys.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace cloud {

class CloudStore;

/// The file of the records in a data folder, and the file of the keys.
[[nodiscard]] std::filesystem::path storeFile(const std::filesystem::path& dataDir);
[[nodiscard]] std::filesystem::path keysFile(const std::filesystem::path& dataDir);

/// The cloud service that the game's requests reach: the routes under "/1/classes/" over a record store.
/// Every request must carry both keys; a wrong one gets 401, bad input 400, an unknown route or id 404,
/// an oversized body 413. The program runs one; tests and the driver may host one in-process on a port
/// of their own.
class CloudService {
  public:
    struct Options {
        std::filesystem::path dataDir;
        Keys keys;
        Clock clock = systemClock();
        std::size_t maxBodyBytes = 16 * 1024;
    };

    /// Opens the store in the data folder; throws std::runtime_error when it cannot.
    explicit CloudService(Options options);
    ~CloudService();
    CloudService(const CloudService&) = delete;
    CloudService& operator=(const CloudService&) = delete;

    /// Listens on host:port (0 picks a free port) and answers on worker threads; the port, or -1.
    [[nodiscard]] int start(const std::string& host, int port);
    void stop();

    [[nodiscard]] CloudStore& store() { return *m_store; }

  private:
    void route();
    [[nodiscard]] bool authorised(const httplib::Request& request) const;
    [[nodiscard]] std::int64_t now() const;
    void create(const httplib::Request& request, httplib::Response& response);
    void find(const httplib::Request& request, httplib::Response& response);
    void update(const httplib::Request& request, httplib::Response& response);
    void remove(const httplib::Request& request, httplib::Response& response);

    Options m_options;
    std::unique_ptr<CloudStore> m_store;
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_listenSocket = -1;
};

}  // namespace cloud
