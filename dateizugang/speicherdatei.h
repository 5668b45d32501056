#pragma once
#include <QFile>

namespace dateizugang {

// A file in memory that the picture is encoded into and that goes to the
// file helper as it is: the picture is not copied on its way to the medium.
class Speicherdatei {
public:
    Speicherdatei();
    ~Speicherdatei();
    Speicherdatei(const Speicherdatei&) = delete;
    Speicherdatei& operator=(const Speicherdatei&) = delete;

    // Whether it could be made; if not, why (errno).
    bool gueltig() const { return m_fd >= 0; }
    int fehler() const { return m_fehler; }
    int fd() const { return m_fd; }
    // Open for writing while it lives.
    QIODevice& geraet() { return m_geraet; }

private:
    int m_fd = -1;
    int m_fehler = 0;
    QFile m_geraet;
};

}  // namespace dateizugang
