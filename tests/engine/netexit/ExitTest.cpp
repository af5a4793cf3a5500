// Kept apart from the other network tests: this program must not load anything that starts the TLS
// library before the engine does, as a test server would.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>

#include "engine/core/Ref.h"
#include "engine/io/TestSupport.h"
#include "engine/net/HttpClient.h"

namespace eng {
namespace {

using namespace std::chrono_literals;

// Binds to port 0, which makes the system pick a free port, reads the choice back with getsockname
// and closes the socket. The number is free at that moment but not reserved.
int freePort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

// A completed connect is the only test, so this works for a server in another process.
bool accepts(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
}

/// The command-line TLS server of the TLS library, in a process of its own.
class TlsServer {
  public:
    explicit TlsServer(const test::TempFolder& folder) : port(freePort()) {
        std::string cert = folder / "cert.pem", key = folder / "key.pem";
        std::string make = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -keyout '" +
                           key + "' -out '" + cert + "' > /dev/null 2>&1";
        // With no certificate there is no server: pid_ stays -1, running() is false and the
        // destructor has nothing to stop.
        if (std::system(make.c_str()) != 0)
            return;
        pid_ = ::fork();
        // execlp returns only when it fails; _exit then ends the child without running the exit
        // handlers copied from the parent.
        if (pid_ == 0) {
            std::string accept = std::to_string(port);
            ::execlp("openssl", "openssl", "s_server", "-quiet", "-www", "-accept", accept.c_str(), "-cert",
                     cert.c_str(), "-key", key.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // Tries up to 1000 times, 5 ms apart, because openssl needs time to start listening.
        for (int i = 0; i < 1000 && !accepts(port); ++i) std::this_thread::sleep_for(5ms);
    }
    ~TlsServer() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    [[nodiscard]] bool running() const { return pid_ > 0 && accepts(port); }
    int port;

  private:
    pid_t pid_ = -1;
};

TEST(HttpClientAtExit, TheProcessEndsCleanlyWhileTransfersRun) {
    test::TempFolder folder;
    TlsServer server(folder);
    ASSERT_TRUE(server.running());
    // A fixed seed repeats the same delays from run to run, between 0 and 20 ms, so the exits fall
    // at varied points of the transfers.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> delay(0, 20000);
    int crashed = 0;
    for (int round = 0; round < 30; ++round) {
        int microseconds = delay(random);
        pid_t pid = ::fork();
        // The parent never uses HttpClient, so each child starts it afresh; threads would not
        // survive the fork.
        if (pid == 0) {
            for (int i = 0; i < 6; ++i) {
                auto* request = create<HttpRequest>();
                request->setUrl("https://127.0.0.1:" + std::to_string(server.port) + "/");
                HttpClient::getInstance()->send(request);
            }
            std::this_thread::sleep_for(std::chrono::microseconds(microseconds));
            // std::exit runs static destructors and exit handlers, which is the part under test;
            // _exit would skip them.
            std::exit(0);  // the game quits with its requests still out
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        // A child killed by a signal fails WIFEXITED; one that ended with a nonzero code counts
        // too.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            ++crashed;
    }
    EXPECT_EQ(crashed, 0);
}

}  // namespace
}  // namespace eng
