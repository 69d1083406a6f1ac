#pragma once
// A pseudo-terminal pair: the slave is opened as a serial device by the code under test, the
// master plays the far end of the line.
#include <chrono>
#include <string>

#include <poll.h>
#include <pty.h>
#include <unistd.h>

namespace ketra::test {

struct PtyPair {
    int master = -1;
    int slave = -1;
    std::string slaveName;

    PtyPair() {
        char name[256] = {};
        if (::openpty(&master, &slave, name, nullptr, nullptr) == 0) slaveName = name;
    }
    ~PtyPair() {
        if (master >= 0) ::close(master);
        if (slave >= 0) ::close(slave);
    }
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    // Writes all bytes to the far end, waiting while the line is full.
    void send(const std::string& bytes) const {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(master, bytes.data() + done, bytes.size() - done);
            if (n > 0) {
                done += static_cast<std::size_t>(n);
            } else {
                pollfd p{master, POLLOUT, 0};
                ::poll(&p, 1, 100);
            }
        }
    }

    // Reads what the code under test sent until `want` bytes came or the time is up.
    std::string readMaster(std::size_t want, int timeoutMs = 30000) const {
        std::string out;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (out.size() < want && std::chrono::steady_clock::now() < end) {
            pollfd p{master, POLLIN, 0};
            if (::poll(&p, 1, 50) > 0) {
                char buf[256];
                const ssize_t n = ::read(master, buf, sizeof buf);
                if (n > 0) out.append(buf, static_cast<std::size_t>(n));
            }
        }
        return out;
    }
};

} // namespace ketra::test
