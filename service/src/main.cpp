// marvolt-cloud: the game's cloud service, for one player beside the game or for several on a network.

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "CloudRecords.h"
#include "CloudService.h"
#include "CloudStore.h"

namespace {

constexpr const char* kUsage = R"(usage:
  marvolt-cloud [serve] --data DIR [--host ADDRESS] [--port N]
      Answers the game's requests on ADDRESS:PORT (127.0.0.1 and a free port by default) with the records
      in DIR, until SIGINT or SIGTERM. It prints "listening on http://ADDRESS:PORT" once it answers. The
      keys are made at the first run and kept in DIR/cloud-keys.json, readable by its owner alone; the
      game needs both (MARVOLT_CLOUD_APPLICATION_ID, MARVOLT_CLOUD_REST_KEY). Whoever holds them can read
      and change every record. Put a TLS proxy in front of it to serve players over a network.
  marvolt-cloud add-code --data DIR CODE SEQUENCE TYPE
      Adds a gift code: TYPE is "coins,diamonds,card[,slot]", such as "500,20,0".
  marvolt-cloud --help
)";

struct Arguments {
    std::string command = "serve";
    std::filesystem::path dataDir;
    std::string host = "127.0.0.1";
    int port = 0;
    std::vector<std::string> rest;
};

// The whole text must be the number: "8080x" parses as 8080 but stops at position 4 of 5 and is
// refused. std::stoi throws for text without digits or a value too large for int, which also ends
// in no port.
std::optional<int> readPort(const std::string& text) {
    try {
        std::size_t end = 0;
        const int port = std::stoi(text, &end);
        if (end == text.size() && port >= 0 && port <= 65535)
            return port;
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

std::optional<Arguments> readArguments(int argc, char** argv) {
    Arguments arguments;
    int i = 1;
    // The command may be left out: when the first argument starts with a dash, "serve" stands and
    // parsing begins at that argument.
    if (i < argc && argv[i][0] != '-')
        arguments.command = argv[i++];
    for (; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--data" && hasValue) {
            arguments.dataDir = argv[++i];
        } else if (arg == "--host" && hasValue) {
            arguments.host = argv[++i];
        } else if (arg == "--port" && hasValue) {
            const std::optional<int> port = readPort(argv[++i]);
            if (!port)
                return std::nullopt;
            arguments.port = *port;
        } else if (arg.rfind("--", 0) == 0) {
            return std::nullopt;
        } else {
            arguments.rest.push_back(arg);
        }
    }
    if (arguments.dataDir.empty() || (arguments.command != "serve" && arguments.command != "add-code"))
        return std::nullopt;
    return arguments;
}

int serve(const Arguments& arguments) {
    // The folder must exist before the keys are loaded or made, since their file lies inside it.
    std::filesystem::create_directories(arguments.dataDir);
    cloud::CloudService service(
        {arguments.dataDir, cloud::loadOrMakeKeys(cloud::keysFile(arguments.dataDir))});
    // The worker threads inherit the blocked signals, so only sigwait below hears them.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // This has to come before start, which creates the threads. A signal that arrives before
    // sigwait stays pending and is picked up there, so an early stop request is not lost.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    const int port = service.start(arguments.host, arguments.port);
    if (port < 0) {
        std::cerr << "marvolt-cloud: cannot listen on " << arguments.host << ":" << arguments.port << "\n";
        return 1;
    }
    // Prints the port that start returned, as the requested one may be 0. std::endl flushes, so a
    // program reading the output through a pipe sees the line at once.
    std::cout << "listening on http://" << arguments.host << ":" << port << std::endl;
    int received = 0;
    sigwait(&signals, &received);
    service.stop();
    return 0;
}

int addCode(const Arguments& arguments) {
    if (arguments.rest.size() != 3) {
        std::cerr << kUsage;
        return 2;
    }
    // The words CODE 3 500,20,0 become {"Code":"CODE","Sequence":3,"Type":"500,20,0"}, so that
    // readChanges can check them like any JSON body. A sequence that is no number makes std::stoll
    // throw, which main reports with exit code 1.
    const std::string body = nlohmann::json{
        {"Code", arguments.rest[0]},
        {"Sequence", std::stoll(arguments.rest[1])},
        {"Type",
         arguments.rest[2]}}.dump();
    auto changes = cloud::readChanges(cloud::giftCodeClass(), body);
    if (auto* error = std::get_if<std::string>(&changes)) {
        std::cerr << "marvolt-cloud: " << *error << "\n";
        return 2;
    }
    // Made only once the input is accepted, so a refused code leaves no new folder behind.
    std::filesystem::create_directories(arguments.dataDir);
    cloud::CloudStore store(cloud::storeFile(arguments.dataDir));
    // systemClock() gives the clock, and the second pair of parentheses reads it.
    const auto created = store.create(cloud::giftCodeClass(), std::get<0>(changes), cloud::systemClock()());
    std::cout << "added gift code " << arguments.rest[0] << " as " << created.objectId << "\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Help is looked for first, so it works even when the rest of the command line is wrong.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::cout << kUsage;
            return 0;
        }
    const std::optional<Arguments> arguments = readArguments(argc, argv);
    if (!arguments) {
        std::cerr << kUsage;
        return 2;
    }
    // Exit code 2 means wrong usage or a refused gift code; failures while running, such as a
    // store that cannot be opened, end here with 1.
    try {
        return arguments->command == "serve" ? serve(*arguments) : addCode(*arguments);
    } catch (const std::exception& error) {
        std::cerr << "marvolt-cloud: " << error.what() << "\n";
        return 1;
    }
}
