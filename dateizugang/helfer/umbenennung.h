#pragma once
#include <fcntl.h>
#include <functional>
#include <stdio.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace helfer {

class Zwischendatei;

// The last look at the target and the rename that puts the temporary file
// in its place, both in the folder the temporary file stands in: only the
// file that was checked is replaced (the two names swapped in one step,
// and back if the old name no longer held it), and where there was none,
// none that appeared since. Where a file system lacks those calls, the
// next best that it has.
class Umbenennung {
public:
    // The calls a rename is made of; tests take some away, as file systems
    // lack them.
    struct Aufrufe {
        std::function<int(int, const char*, int, const char*, unsigned)> renameat2;
        std::function<int(int, const char*, int, const char*, int)> linkat;
        std::function<int(int, const char*, int, const char*)> renameat;
    };
    // The system's own.
    static Aufrufe system() { return {::renameat2, ::linkat, ::renameat}; }

    explicit Umbenennung(Aufrufe aufrufe = system()) : m_aufrufe(std::move(aufrufe)) {}

    // zwischen takes the place of ziel (a name in its folder), ziel being
    // the regular file alt (or absent, for nullptr). 0 once it has (the
    // name is then the target's); ESTALE where the target is not as it was
    // checked, and left as it is; else the errno of the rename.
    int ersetzen(Zwischendatei& zwischen, const std::string& ziel, const struct stat* alt) const;

private:
    Aufrufe m_aufrufe;
};

}  // namespace helfer
