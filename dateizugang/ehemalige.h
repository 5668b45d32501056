#pragma once
#include <QString>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

namespace dateizugang {

class Helferprozess;

// The helpers that are not the running one and have not ended yet: let go,
// or left behind where they hang. One timer sweeps them: those that ended
// are collected (never waited for), and any sign of life from one frees the
// place it hung in.
class Ehemalige {
public:
    Ehemalige();
    ~Ehemalige();
    Ehemalige(const Ehemalige&) = delete;
    Ehemalige& operator=(const Ehemalige&) = delete;

    // Closes h's way in (a write under way is discarded) and keeps it until
    // it has ended; with ort, it hangs there, and ort is refused meanwhile.
    void loslassen(std::unique_ptr<Helferprozess> h, const QString& ort = {});
    // The place not answering that ort lies in, empty for none.
    QString totesOrtVon(const QString& ort) const;
    // All places not answering, as the helper is told to avoid them.
    std::vector<std::string> meiden() const;

private:
    struct Ehemalig;
    void sammeln();

    std::vector<std::unique_ptr<Ehemalig>> m_liste;
    QTimer m_sammler;
};

}  // namespace dateizugang
