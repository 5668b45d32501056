/*
 * Sends a buffer on a socket with sendmsg and, when datei is not negative, passes that one
 * descriptor along as SCM_RIGHTS data.
 */
#include "dateizugang/dateisenden.h"

#include <cstring>
#include <sys/socket.h>

namespace dateizugang {

ssize_t mitDateiSenden(int socket, const char* daten, std::size_t n, int datei, int flags) {
    iovec iov{const_cast<char*>(daten), n};
    msghdr m{};
    m.msg_iov = &iov;
    m.msg_iovlen = 1;
    // Sized and aligned for exactly one int descriptor, and zeroed so that header fields not set
    // here stay zero.
    alignas(cmsghdr) char steuer[CMSG_SPACE(sizeof(int))] = {};
    if (datei >= 0) {
        m.msg_control = steuer;
        m.msg_controllen = sizeof steuer;
        cmsghdr* c = CMSG_FIRSTHDR(&m);
        c->cmsg_level = SOL_SOCKET;
        c->cmsg_type = SCM_RIGHTS;
        c->cmsg_len = CMSG_LEN(sizeof(int));
        std::memcpy(CMSG_DATA(c), &datei, sizeof datei);
    }
    return ::sendmsg(socket, &m, flags);
}

}  // namespace dateizugang
