#include "dateizugang/ehemalige.h"

#include "dateizugang/pfade.h"
#include "dateizugang/helferprozess.h"
#include "dateizugang/namen.h"

namespace dateizugang {

struct Ehemalige::Ehemalig {
    std::unique_ptr<Helferprozess> helfer;
    QString ort;  // where it hangs; empty once it answered
};

Ehemalige::Ehemalige() {
    m_sammler.setInterval(250);
    QObject::connect(&m_sammler, &QTimer::timeout, [this] { sammeln(); });
}

Ehemalige::~Ehemalige() = default;

void Ehemalige::loslassen(std::unique_ptr<Helferprozess> h, const QString& ort) {
    if (!h) return;
    h->schliessen();
    Helferprozess* roh = h.get();
    // Any sign of life (an answer, or its end) frees the place it hung in.
    QObject::connect(roh, &Helferprozess::angekommen, roh, [this, roh] {
        for (auto& e : m_liste) {
            if (e->helfer.get() == roh) e->ort.clear();
        }
    });
    m_liste.push_back(std::make_unique<Ehemalig>(Ehemalig{std::move(h), ort}));
    m_sammler.start();
}

void Ehemalige::sammeln() {
    // Never waits: one still busy in a mount that hangs is asked again later.
    std::erase_if(m_liste, [](const std::unique_ptr<Ehemalig>& e) { return e->helfer->einsammeln(); });
    if (m_liste.empty()) m_sammler.stop();
}

QString Ehemalige::totesOrtVon(const QString& ort) const {
    for (const auto& e : m_liste) {
        if (!e->ort.isEmpty() && liegtUnter(ort, e->ort)) return e->ort;
    }
    return {};
}

std::vector<std::string> Ehemalige::meiden() const {
    std::vector<std::string> orte;
    for (const auto& e : m_liste)
        if (!e->ort.isEmpty()) orte.push_back(namen::zuStdString(e->ort));
    return orte;
}

}  // namespace dateizugang
