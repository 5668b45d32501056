#pragma once
#include <optional>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace helfer {

// What a replaced file has and its successor gets: owner, group,
// permission bits, POSIX ACL and the user's own attributes (user.*), and
// never more. Read from a descriptor of the file that was checked, never
// by its name again: a name swapped meanwhile gives nothing of another
// file's.
//
// Not carried over: security.* (an SELinux label comes from the folder's
// policy, a capability would let a picture grant more, IMA/EVM values vouch
// for the old bytes), trusted.* (the system's), other system.* names (an
// NFSv4 ACL is the file system's), setuid, setgid and sticky bits.
class Merkmale {
public:
    // Those of the file name in the folder ordner if it is still the
    // regular file geprueft; else nothing, with ESTALE for another file in
    // its place or the errno of what could not be read.
    static std::optional<Merkmale> lesen(int ordner, const std::string& name, const struct stat& geprueft,
                                         int& nummer);
    // Gives them to the new file fd; false where one cannot be given.
    bool geben(int fd) const;

private:
    struct stat m_status {};
    std::optional<std::string> m_zugriffsliste;
    std::vector<std::pair<std::string, std::string>> m_nutzer;  // user.* names and values
};

}  // namespace helfer
