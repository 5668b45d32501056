#pragma once
#include <QString>

namespace dateizugang {

// The helper's executable, opened once: the program starts helpers from this
// file for as long as it runs, even after a package upgrade has put another
// one at its path (a helper of another build would not understand it).
class Helferdatei {
public:
    Helferdatei() = default;
    ~Helferdatei();
    Helferdatei(const Helferdatei&) = delete;
    Helferdatei& operator=(const Helferdatei&) = delete;

    // Opens pfad (closing the one before); where it cannot be opened, fd()
    // is -1 and helpers are started by the path.
    void oeffnen(const QString& pfad);
    int fd() const { return m_fd; }

private:
    int m_fd = -1;
};

}  // namespace dateizugang
