#include "save/helfer/protokoll.h"

namespace protokoll {

namespace {

// Far above any picture or listing, so that a corrupt length is seen as such
// instead of being waited for.
constexpr std::uint32_t hoechstens = 1u << 30;

void zahlAnhaengen(std::string& aus, std::uint32_t z) {
    for (int i = 0; i < 4; ++i) aus += static_cast<char>((z >> (8 * i)) & 0xFF);
}

std::uint32_t zahlLesen(const std::string& s, std::size_t bei) {
    std::uint32_t z = 0;
    for (int i = 0; i < 4; ++i)
        z |= static_cast<std::uint32_t>(static_cast<unsigned char>(s[bei + static_cast<std::size_t>(i)])) << (8 * i);
    return z;
}

}  // namespace

std::string verpacken(const Nachricht& n) {
    std::size_t laenge = 1;
    for (const std::string& f : n.felder) laenge += 4 + f.size();
    std::string aus;
    aus.reserve(4 + laenge);
    zahlAnhaengen(aus, static_cast<std::uint32_t>(laenge));
    aus += static_cast<char>(n.art);
    for (const std::string& f : n.felder) {
        zahlAnhaengen(aus, static_cast<std::uint32_t>(f.size()));
        aus += f;
    }
    return aus;
}

std::optional<Nachricht> Leser::naechste() {
    if (m_kaputt || m_puffer.size() - m_anfang < 4) return std::nullopt;
    const std::uint32_t laenge = zahlLesen(m_puffer, m_anfang);
    if (laenge == 0 || laenge > hoechstens) {
        m_kaputt = true;
        return std::nullopt;
    }
    if (m_puffer.size() - m_anfang - 4 < laenge) return std::nullopt;

    std::size_t bei = m_anfang + 4;
    const std::size_t ende = bei + laenge;
    Nachricht n;
    n.art = static_cast<Art>(static_cast<unsigned char>(m_puffer[bei++]));
    while (bei < ende) {
        if (ende - bei < 4) {
            m_kaputt = true;
            return std::nullopt;
        }
        const std::uint32_t f = zahlLesen(m_puffer, bei);
        bei += 4;
        if (ende - bei < f) {
            m_kaputt = true;
            return std::nullopt;
        }
        n.felder.emplace_back(m_puffer, bei, f);
        bei += f;
    }
    m_anfang = ende;
    // Drop what was read once it is most of the buffer, so a long talk does
    // not grow it for ever and a big message is not copied piece by piece.
    if (m_anfang > m_puffer.size() / 2) {
        m_puffer.erase(0, m_anfang);
        m_anfang = 0;
    }
    return n;
}

bool liegtUnter(const std::string& p, const std::string& ort) {
    if (ort == "/") return !p.empty() && p[0] == '/';
    return p.size() >= ort.size() && p.compare(0, ort.size(), ort) == 0 &&
           (p.size() == ort.size() || p[ort.size()] == '/');
}

std::string eltern(const std::string& p) {
    const std::size_t schnitt = p.find_last_of('/');
    if (schnitt == std::string::npos || schnitt == 0) return "/";
    return p.substr(0, schnitt);
}

}  // namespace protokoll
