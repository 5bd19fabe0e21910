/*
 * Relays TCP between loopback clients and the target port on one thread, which the constructor
 * starts and the destructor stops and joins. Each round, the relay loop polls the listener and
 * both ends of every pair, copies what arrived to the other end, drops pairs where either side
 * closed, then accepts a waiting client. arm() runs on another thread and sets the marker under
 * the mutex. The first client read holding it marks its pair. The server's next read on that pair
 * is thrown away, both sockets close, and only then do refusals begin.
 */
#pragma once

#include <arpa/inet.h>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

// A TCP relay on the loopback in front of PostgreSQL that can lose one
// answer: armed, it lets through the connection that sends a statement
// holding a given text, drops the server's answer to it and closes that
// connection, then turns the next few new connections away. The statement
// is then committed without its sender knowing.
class CuttingProxy
{
public:
    static constexpr int PollMs = 20;
    static constexpr std::size_t BufferSize = 65536;

    // Binding port 0 lets the kernel pick a free port, read back with getsockname. The thread
    // starts last, so the relay sees the listener and port already set.
    explicit CuttingProxy(std::uint16_t target)
        : m_target(target)
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address = loopback(0);
        ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address);
        ::listen(m_listener, SOMAXCONN);
        socklen_t length = sizeof address;
        ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { relay(); });
    }
    ~CuttingProxy()
    {
        // The flag is checked once per poll round, so join can wait up to about PollMs plus any
        // copy in progress.
        m_stop = true;
        m_thread.join();
        for (const auto &pair : m_pairs) {
            ::close(pair.client);
            ::close(pair.server);
        }
        ::close(m_listener);
    }
    CuttingProxy(const CuttingProxy &) = delete;
    CuttingProxy &operator=(const CuttingProxy &) = delete;

    std::uint16_t port() const { return m_port; }

    // Loses the answer to the next statement holding marker, then turns away
    // refusals new connections.
    void arm(std::string marker, int refusals)
    {
        // Taken because pass() reads and clears m_marker on the relay thread. m_refusals is read
        // only at the moment of the cut.
        std::lock_guard lock(m_mutex);
        m_marker = std::move(marker);
        m_refusals = refusals;
    }
    // Whether the answer was lost.
    bool cut() const { return m_cut; }

private:
    struct Pair
    {
        int client = -1;
        int server = -1;
        bool marked = false;
    };

    static sockaddr_in loopback(std::uint16_t port)
    {
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return address;
    }

    void accept()
    {
        const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            return;
        std::lock_guard lock(m_mutex);
        // Refusals start only after the cut. For example, after arm("X", 2) and a lost answer, the
        // next two clients are closed at once and the third is relayed.
        if (m_cut && m_refused < m_refusalsWanted) {
            ++m_refused;
            ::close(client);
            return;
        }
        const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address = loopback(m_target);
        // When the target is unreachable the client is closed too, so it sees its connection end
        // rather than hang.
        if (::connect(server, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
            ::close(server);
            ::close(client);
            return;
        }
        m_pairs.push_back({ client, server, false });
    }

    // Moves what from has to to; false when either side closed.
    bool pass(Pair &pair, bool fromClient)
    {
        char buffer[BufferSize];
        const int from = fromClient ? pair.client : pair.server;
        const int to = fromClient ? pair.server : pair.client;
        const ssize_t got = ::read(from, buffer, sizeof buffer);
        if (got <= 0)
            return false;
        std::lock_guard lock(m_mutex);
        // The marker is matched within a single read and cleared once found, so each arm marks at
        // most one pair.
        if (fromClient && !m_marker.empty()
            && std::string(buffer, static_cast<std::size_t>(got)).find(m_marker)
                != std::string::npos) {
            pair.marked = true;
            m_marker.clear();
        }
        // Returning false makes relay() close both sockets, so the client gets end-of-file instead
        // of the answer.
        if (!fromClient && pair.marked) {
            // The answer is lost with the connection.
            m_cut = true;
            m_refusalsWanted = m_refusals;
            return false;
        }
        return ::write(to, buffer, static_cast<std::size_t>(got)) == got;
    }

    void relay()
    {
        while (!m_stop) {
            // The listener is at index 0 and pair i at 1 + 2i (client) and 2 + 2i (server). This
            // only holds because m_pairs changes after the loop below.
            std::vector<pollfd> watched { { m_listener, POLLIN, 0 } };
            for (const auto &pair : m_pairs) {
                watched.push_back({ pair.client, POLLIN, 0 });
                watched.push_back({ pair.server, POLLIN, 0 });
            }
            if (::poll(watched.data(), watched.size(), PollMs) <= 0)
                continue;
            std::vector<Pair> kept;
            for (std::size_t i = 0; i < m_pairs.size(); ++i) {
                auto &pair = m_pairs[i];
                // POLLHUP and POLLERR lead to a read too, which returns zero or fails, so closed
                // sockets are dropped. If the client side fails, the server side is not read.
                const bool open = (!(watched[1 + 2 * i].revents & (POLLIN | POLLHUP | POLLERR))
                                      || pass(pair, true))
                    && (!(watched[2 + 2 * i].revents & (POLLIN | POLLHUP | POLLERR))
                        || pass(pair, false));
                if (open) {
                    kept.push_back(pair);
                } else {
                    ::close(pair.client);
                    ::close(pair.server);
                }
            }
            m_pairs = std::move(kept);
            // Accepting after m_pairs is rebuilt keeps the new pair from shifting the indices used
            // above.
            if (watched[0].revents & POLLIN)
                accept();
        }
    }

    std::uint16_t m_target;
    std::uint16_t m_port = 0;
    int m_listener = -1;
    std::vector<Pair> m_pairs;
    std::mutex m_mutex;
    std::string m_marker;
    int m_refusals = 0;
    std::atomic<bool> m_cut { false };
    std::atomic<int> m_refused { 0 };
    std::atomic<int> m_refusalsWanted { 0 };
    std::atomic<bool> m_stop { false };
    std::thread m_thread;
};
