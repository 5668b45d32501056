/*
 * Gathers the program's requests from a socket or pipe. lesen first returns any message the parser
 * already holds complete. Otherwise it flushes pending answers, receives up to 64 KiB and any
 * descriptors that came with it, feeds the bytes to the parser and tries again. Descriptors queue
 * in m_dateien in arrival order for datei to hand out. End of input or a failed receive marks the
 * output as gone.
 */
#include "dateizugang/helfer/eingang.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace helfer {

std::optional<protokoll::Nachricht> Eingang::lesen() {
    for (;;) {
        if (auto n = m_leser.naechste()) return n;
        if (m_leser.kaputt() || m_aus.weg()) return std::nullopt;
        // Nothing of ours waits while we wait.
        if (!m_aus.abgeben()) return std::nullopt;
        char puffer[1 << 16];
        // Room for the control data of up to four descriptors in one receive.
        alignas(cmsghdr) char steuer[CMSG_SPACE(4 * sizeof(int))];
        iovec iov{puffer, sizeof puffer};
        msghdr m{};
        m.msg_iov = &iov;
        m.msg_iovlen = 1;
        m.msg_control = steuer;
        m.msg_controllen = sizeof steuer;
        // MSG_CMSG_CLOEXEC makes each received descriptor close-on-exec as it arrives.
        ssize_t r = ::recvmsg(m_fd, &m, MSG_CMSG_CLOEXEC);
        // The input may be a pipe, which recvmsg refuses; a plain read then serves, and no
        // descriptors can come.
        if (r < 0 && errno == ENOTSOCK) {
            r = ::read(m_fd, puffer, sizeof puffer);
        } else {
            for (cmsghdr* c = CMSG_FIRSTHDR(&m); c; c = CMSG_NXTHDR(&m, c)) {
                if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS) continue;
                // Counts from the length: a header carrying two ints has cmsg_len CMSG_LEN(8), so
                // (CMSG_LEN(8) - CMSG_LEN(0)) / 4 gives 2.
                const std::size_t anzahl = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
                for (std::size_t i = 0; i < anzahl; ++i) {
                    int fd = -1;
                    std::memcpy(&fd, CMSG_DATA(c) + i * sizeof(int), sizeof fd);
                    m_dateien.emplace_back(fd);
                }
            }
        }
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) {
            m_aus.wegMelden();
            return std::nullopt;
        }
        m_leser.dazu(puffer, static_cast<std::size_t>(r));
    }
}

bool Eingang::zu() {
    pollfd p{m_fd, POLLIN, 0};
    // A zero timeout never blocks; nothing readable means the way in is still open.
    if (::poll(&p, 1, 0) <= 0) return false;
    // Something came during a write: that can only be the end.
    return !lesen();
}

protokoll::Datei Eingang::datei() {
    if (m_dateien.empty()) return protokoll::Datei();
    protokoll::Datei d = std::move(m_dateien.front());
    m_dateien.pop_front();
    return d;
}

}  // namespace helfer
