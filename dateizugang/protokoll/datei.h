#pragma once

namespace protokoll {

// An open descriptor, on either side of the socket, and its one way to be closed: by schliessen, which
// says what the close said (a share writes back now), or at the end of the
// scope. A lock taken on it goes with it.
class Datei {
public:
    explicit Datei(int fd = -1) : m_fd(fd) {}
    ~Datei();
    Datei(Datei&& d) noexcept : m_fd(d.m_fd) { d.m_fd = -1; }
    Datei& operator=(Datei&& d) noexcept;
    Datei(const Datei&) = delete;
    Datei& operator=(const Datei&) = delete;

    int fd() const { return m_fd; }
    explicit operator bool() const { return m_fd >= 0; }
    // 0 or the errno of the close.
    int schliessen();

private:
    int m_fd;
};

}  // namespace protokoll
