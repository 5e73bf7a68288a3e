// loopback_serve: the loopback game server with its default handlers on 127.0.0.1, by default on
// the shipped port 47310 and check constant, so that windows of the program can play against it
// (two windows with two --data-dir folders meet in a PVP room). It runs until interrupted and
// prints each request's command word.
#include <csignal>
#include <iostream>
#include <string>

#include <unistd.h>

#include "engine/parse.hpp"
#include "support/loopback_server.hpp"

namespace {

constexpr uint16_t kShippedPort = 47310;
constexpr uint32_t kShippedChunk = 7919;

volatile std::sig_atomic_t g_stop = 0;

void Stop(int) { g_stop = 1; }

int Usage(const char* why) {
    if (why) std::cerr << "loopback_serve: " << why << "\n";
    std::cerr << "usage: loopback_serve [--port N] [--chunk N]\n"
                 "  --port N   the port on 127.0.0.1 (default 47310, the program's ServerPort)\n"
                 "  --chunk N  the check constant (default 7919, the program's ServerChunk)\n";
    return why ? 2 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    testing_support::LoopbackServer::Options options;
    options.port = kShippedPort;
    options.serverChunk = kShippedChunk;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") return Usage(nullptr);
        if ((arg == "--port" || arg == "--chunk") && i + 1 < argc) {
            const std::string value = argv[++i];
            if (arg == "--port") {
                const auto port = engine::ParseInt<uint16_t>(value, 1);
                if (!port) return Usage("--port needs a number from 1 to 65535");
                options.port = *port;
            } else {
                const auto chunk = engine::ParseInt<uint32_t>(value);
                if (!chunk) return Usage("--chunk needs a number from 0 to 4294967295");
                options.serverChunk = *chunk;
            }
            continue;
        }
        return Usage(("unknown option " + arg).c_str());
    }
    std::signal(SIGINT, Stop);
    std::signal(SIGTERM, Stop);
    try {
        testing_support::LoopbackServer server(options);
        // The shipped client's version, so that the logo scene goes on to the guest login.
        server.SetPublicValue("ver_and", "1");
        server.SetPublicValue("ver_ios", "1");
        std::cout << "loopback_serve: listening on " << server.host() << ":" << server.port() << " (check constant "
                  << server.serverChunk() << "); Ctrl+C ends it" << std::endl;
        while (!g_stop) {
            ::usleep(100 * 1000);
            // Only command words: request lines carry passwords and values.
            const auto got = server.received();
            server.ClearReceived();
            for (const auto& r : got)
                if (r.line != "me") std::cout << "connection " << r.connection << ": " << r.command << std::endl;
        }
    } catch (const std::exception& e) {
        std::cerr << "loopback_serve: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
