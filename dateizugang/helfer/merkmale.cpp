#include "dateizugang/helfer/merkmale.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "dateizugang/protokoll/datei.h"
#include "dateizugang/helfer/geprueft.h"

namespace helfer {

namespace {

// The ACL that a file's permission bits only sum up.
constexpr const char* zugriffsliste = "system.posix_acl_access";

// What lesen(puffer, groesse) gives, however large it has grown between
// asking its size and reading it; nothing (with nummer 0) where the file
// system has none of it.
template <class Lesen>
std::optional<std::string> ganzLesen(Lesen lesen, int& nummer) {
    std::string wert;
    for (;;) {
        ssize_t n = lesen(nullptr, 0);
        if (n > 0) {
            wert.resize(static_cast<std::size_t>(n));
            n = lesen(wert.data(), wert.size());
        }
        if (n >= 0) {
            wert.resize(static_cast<std::size_t>(n));
            return wert;
        }
        if (errno == ERANGE) continue;
        if (errno != ENODATA && errno != ENOTSUP) nummer = errno;
        return std::nullopt;
    }
}

}  // namespace

std::optional<Merkmale> Merkmale::lesen(int ordner, const std::string& name, const struct stat& geprueft,
                                        int& nummer) {
    // O_PATH needs no right to read the file; through /proc the calls reach
    // this very file, whatever its name leads to by then.
    const Datei alt(::openat(ordner, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    Merkmale m;
    if (!alt || ::fstat(alt.fd(), &m.m_status) != 0) {
        nummer = errno == ENOENT || errno == ELOOP ? ESTALE : errno;
        return std::nullopt;
    }
    if (!S_ISREG(m.m_status.st_mode) || !gleicheDatei(m.m_status, geprueft)) {
        nummer = ESTALE;
        return std::nullopt;
    }
    const std::string selbst = "/proc/self/fd/" + std::to_string(alt.fd());
    nummer = 0;
    m.m_zugriffsliste = ganzLesen(
        [&](char* p, std::size_t n) { return ::getxattr(selbst.c_str(), zugriffsliste, p, n); }, nummer);
    const std::optional<std::string> namen =
        ganzLesen([&](char* p, std::size_t n) { return ::listxattr(selbst.c_str(), p, n); }, nummer);
    for (std::size_t bei = 0; namen && nummer == 0 && bei < namen->size();) {
        const std::size_t ende = std::min(namen->find('\0', bei), namen->size());
        std::string merkmal = namen->substr(bei, ende - bei);
        bei = ende + 1;
        if (merkmal.rfind("user.", 0) != 0) continue;
        std::optional<std::string> wert = ganzLesen(
            [&](char* p, std::size_t n) { return ::getxattr(selbst.c_str(), merkmal.c_str(), p, n); }, nummer);
        if (wert) m.m_nutzer.emplace_back(std::move(merkmal), std::move(*wert));
    }
    if (nummer != 0) return std::nullopt;
    return m;
}

bool Merkmale::geben(int fd) const {
    // Owner and group as the new file has them, not as this process is: a
    // setgid folder gives new files its own group.
    struct stat neu {};
    if (::fstat(fd, &neu) != 0) return false;
    const uid_t nutzer = neu.st_uid != m_status.st_uid ? m_status.st_uid : static_cast<uid_t>(-1);
    const gid_t gruppe = neu.st_gid != m_status.st_gid ? m_status.st_gid : static_cast<gid_t>(-1);
    if ((nutzer != static_cast<uid_t>(-1) || gruppe != static_cast<gid_t>(-1)) && ::fchown(fd, nutzer, gruppe) != 0)
        return false;
    // A folder's default ACL gave the new file one the old did not have.
    if (!m_zugriffsliste && ::fremovexattr(fd, zugriffsliste) != 0 && errno != ENODATA && errno != ENOTSUP)
        return false;
    // With an ACL the group bits are its mask, which would grant the owning
    // group what the mask allows: they come from the ACL itself, set below.
    const auto bits = static_cast<mode_t>(m_status.st_mode & (m_zugriffsliste ? 0707u : 0777u));
    if (::fchmod(fd, bits) != 0) return false;
    if (m_zugriffsliste && ::fsetxattr(fd, zugriffsliste, m_zugriffsliste->data(), m_zugriffsliste->size(), 0) != 0)
        return false;
    for (const auto& [name, wert] : m_nutzer) {
        if (::fsetxattr(fd, name.c_str(), wert.data(), wert.size(), 0) != 0) return false;
    }
    return true;
}

}  // namespace helfer
