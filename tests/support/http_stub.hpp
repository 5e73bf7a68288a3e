#pragma once
// Pieces of the tiny HTTP servers that tests run on the loopback address.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

namespace testing_support {

// A socket listening on 127.0.0.1 at a free port, which goes to port.
inline int ListenOnLoopback(int backlog, int& port) {
    int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(listener, backlog) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        ADD_FAILURE() << "cannot listen on 127.0.0.1";
    port = ntohs(address.sin_port);
    return listener;
}

// Reads the head of one request (up to the blank line, or what came before the peer stopped).
inline std::string ReadHttpHead(int client) {
    std::string request;
    char buffer[1024];
    while (request.find("\r\n\r\n") == std::string::npos) {
        ssize_t n = recv(client, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        request.append(buffer, static_cast<size_t>(n));
    }
    return request;
}

// Answers with status and body and closes the connection.
inline void AnswerHttp(int client, int status, const std::string& body) {
    std::string response = "HTTP/1.1 " + std::to_string(status) + " Status\r\nContent-Length: " +
                           std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    send(client, response.data(), response.size(), MSG_NOSIGNAL);
    close(client);
}

}  // namespace testing_support
