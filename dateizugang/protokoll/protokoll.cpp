/*
 * Turns each Nachricht into bytes on the wire and back. verpacken writes a length placeholder, the
 * kind byte and then each member through the feld overloads, in the order glieder gives, and fills
 * in the length last. Leser::naechste waits for a whole frame, checks its length, then lesenAls
 * emplaces the alternative the kind byte names and reads its members through Eingabe in that same
 * glieder order. A short member, an invalid byte, an unknown kind or bytes left over make the
 * reader broken for good.
 */
#include "dateizugang/protokoll/protokoll.h"

#include <cstring>
#include <tuple>
#include <utility>

namespace protokoll {

std::string_view baukennung() { return VARNOTH_BAUKENNUNG; }

namespace {

// Far above any listing, so that a corrupt length is seen as such instead
// of being waited for.
constexpr std::uint32_t hoechstens = 1u << 30;

// The members of each message, in their order on the wire: the one place
// that both packing and reading follow.
auto glieder(Hallo& n) { return std::tie(n.bau); }
auto glieder(Oeffnen& n) {
    return std::tie(n.pfad, n.hinauf, n.auflisten, n.ersatz, n.meiden, n.einhaengepunkte);
}
auto glieder(Schreiben& n) { return std::tie(n.ziel, n.zwischen, n.meiden, n.einhaengepunkte); }
// A kind with no members is its kind byte alone on the wire, with a length of 1.
auto glieder(Umbenennen&) { return std::tie(); }
auto glieder(Entfernen& n) { return std::tie(n.ziel, n.zwischen, n.meiden); }
auto glieder(Beruehrt& n) { return std::tie(n.pfad); }
auto glieder(Gemieden& n) { return std::tie(n.ort); }
auto glieder(Fehler& n) { return std::tie(n.nummer, n.grund, n.ort); }
auto glieder(Eintraege& n) { return std::tie(n.ort, n.liste); }
auto glieder(Links& n) { return std::tie(n.liste); }
auto glieder(AnOrt&) { return std::tie(); }
auto glieder(Fortschritt&) { return std::tie(); }
auto glieder(Bereit&) { return std::tie(); }
auto glieder(Fertig&) { return std::tie(); }

void zahl(std::string& aus, std::uint32_t z) {
    // Little endian: 0x01020304 goes out as 04 03 02 01.
    for (int i = 0; i < 4; ++i) aus += static_cast<char>((z >> (8 * i)) & 0xFF);
}
void feld(std::string& aus, const std::string& s) {
    // A string is its 4-byte length, then its bytes: "ab" gives 02 00 00 00 'a' 'b'.
    zahl(aus, static_cast<std::uint32_t>(s.size()));
    aus += s;
}
void feld(std::string& aus, bool b) { aus += b ? '\1' : '\0'; }
void feld(std::string& aus, Grund g) { aus += static_cast<char>(g); }
// Sent as its two's-complement bits: -1 goes out as FF FF FF FF and is read back as -1.
void feld(std::string& aus, std::int32_t z) { zahl(aus, static_cast<std::uint32_t>(z)); }
// A count of strings, then each string with its own length.
void feld(std::string& aus, const std::vector<std::string>& v) {
    zahl(aus, static_cast<std::uint32_t>(v.size()));
    for (const std::string& s : v) feld(aus, s);
}
void feld(std::string& aus, const Namensliste& l) { feld(aus, l.bytes()); }

// Any byte that is not one of the five kind letters, a 0 byte included, marks the list as broken.
bool bekannt(char art) {
    switch (static_cast<Eintragsart>(art)) {
    case Eintragsart::verzeichnis:
    case Eintragsart::datei:
    case Eintragsart::link:
    case Eintragsart::anderes:
    case Eintragsart::gemieden: return true;
    }
    return false;
}

// Reads members from [bei, ende) of a buffer; any shortfall is a break.
class Eingabe {
public:
    // Holds a reference to the buffer, so an Eingabe must not outlive it. Each read checks what is
    // left before it moves m_bei, so m_bei never passes m_ende and the subtractions cannot wrap.
    Eingabe(const std::string& s, std::size_t bei, std::size_t ende) : m_s(s), m_bei(bei), m_ende(ende) {}
    bool zuEnde() const { return m_bei == m_ende; }

    bool lesen(std::uint32_t& z) {
        if (m_ende - m_bei < 4) return false;
        z = 0;
        for (std::size_t i = 0; i < 4; ++i)
            z |= static_cast<std::uint32_t>(static_cast<unsigned char>(m_s[m_bei + i])) << (8 * i);
        m_bei += 4;
        return true;
    }
    bool lesen(std::string& s) {
        std::uint32_t n = 0;
        // The length is checked against the bytes left, so a huge length is refused before any
        // copy is made.
        if (!lesen(n) || m_ende - m_bei < n) return false;
        s.assign(m_s, m_bei, n);
        m_bei += n;
        return true;
    }
    bool lesen(bool& b) {
        // Only 0 and 1 are valid; any other byte breaks the message.
        if (m_bei == m_ende || static_cast<unsigned char>(m_s[m_bei]) > 1) return false;
        b = m_s[m_bei++] != '\0';
        return true;
    }
    bool lesen(Grund& g) {
        // A byte above letzterGrund is refused instead of becoming a Grund with no name.
        if (m_bei == m_ende || static_cast<unsigned char>(m_s[m_bei]) > static_cast<unsigned char>(letzterGrund))
            return false;
        g = static_cast<Grund>(static_cast<unsigned char>(m_s[m_bei++]));
        return true;
    }
    bool lesen(std::int32_t& z) {
        std::uint32_t u = 0;
        if (!lesen(u)) return false;
        z = static_cast<std::int32_t>(u);
        return true;
    }
    bool lesen(std::vector<std::string>& v) {
        std::uint32_t n = 0;
        // Each takes its length at least: a count the rest cannot hold is
        // refused before anything is made for it.
        if (!lesen(n) || n > (m_ende - m_bei) / 4) return false;
        // With 100 bytes left, a count of at most 25 gets past the check above.
        v.resize(n);
        for (std::string& s : v) {
            if (!lesen(s)) return false;
        }
        return true;
    }
    // Whole entries only: a kind there is, a name, its closing 0.
    bool lesen(Namensliste& l) {
        std::string& b = l.bytes();
        if (!lesen(b)) return false;
        // The search for the closing 0 starts after the kind byte, so an empty name ("f" then 0)
        // is allowed. The entries must fill the string exactly.
        for (std::size_t bei = 0; bei < b.size();) {
            const std::size_t ende = b.find('\0', bei + 1);
            if (ende == std::string::npos || !bekannt(b[bei])) return false;
            bei = ende + 1;
        }
        return true;
    }

private:
    const std::string& m_s;
    std::size_t m_bei;
    std::size_t m_ende;
};

template <std::size_t... I>
bool lesenAls(std::size_t art, Eingabe& ein, Nachricht& n, std::index_sequence<I...>) {
    bool gelesen = false;
    // Called once for each index of the variant; only the one equal to art emplaces and reads. A
    // kind byte beyond the last alternative matches none, so gelesen stays false.
    const auto versuchen = [&](auto index) {
        constexpr std::size_t i = decltype(index)::value;
        if (art != i) return;
        auto& m = n.template emplace<i>();
        // The fold stops at the first member that fails; a kind with no members reads as true.
        gelesen = std::apply([&](auto&... g) { return (ein.lesen(g) && ... && true); }, glieder(m));
    };
    (versuchen(std::integral_constant<std::size_t, I>{}), ...);
    // Bytes left over after the last member make the message broken, as a short one does.
    return gelesen && ein.zuEnde();
}

}  // namespace

void Namensliste::anhaengen(Eintragsart art, std::string_view name) {
    m_bytes += static_cast<char>(art);
    m_bytes += name;
    m_bytes += '\0';
}

void verpacken(const Nachricht& n, std::string& aus) {
    // Starting at the current end lets several messages be appended to one buffer.
    const std::size_t anfang = aus.size();
    zahl(aus, 0);  // the length, filled in below
    aus += static_cast<char>(n.index());
    std::visit(
        [&](const auto& m) {
            // glieder takes non-const references so that one member list serves reading too; here
            // the members are only read.
            auto& veraenderbar = const_cast<std::remove_const_t<std::remove_reference_t<decltype(m)>>&>(m);
            std::apply([&](const auto&... g) { (feld(aus, g), ...); }, glieder(veraenderbar));
        },
        n);
    // The length counts the kind byte and the members, not its own four bytes: Fertig gives 01 00
    // 00 00 and then its kind byte.
    const auto laenge = static_cast<std::uint32_t>(aus.size() - anfang - 4);
    for (std::size_t i = 0; i < 4; ++i) aus[anfang + i] = static_cast<char>((laenge >> (8 * i)) & 0xFF);
}

std::string verpacken(const Nachricht& n) {
    std::string aus;
    verpacken(n, aus);
    return aus;
}

std::optional<Nachricht> Leser::naechste() {
    if (m_kaputt || m_puffer.size() - m_anfang < 4) return std::nullopt;
    std::uint32_t laenge = 0;
    for (std::size_t i = 0; i < 4; ++i)
        laenge |= static_cast<std::uint32_t>(static_cast<unsigned char>(m_puffer[m_anfang + i])) << (8 * i);
    // A length of 0 cannot even hold the kind byte.
    if (laenge == 0 || laenge > hoechstens) {
        m_kaputt = true;
        return std::nullopt;
    }
    // A partial frame is left in place until dazu brings the rest.
    if (m_puffer.size() - m_anfang - 4 < laenge) return std::nullopt;

    const std::size_t bei = m_anfang + 4;
    const std::size_t ende = bei + laenge;
    const auto art = static_cast<std::size_t>(static_cast<unsigned char>(m_puffer[bei]));
    Eingabe ein(m_puffer, bei + 1, ende);
    Nachricht n;
    if (!lesenAls(art, ein, n, std::make_index_sequence<std::variant_size_v<Nachricht>>{})) {
        m_kaputt = true;
        return std::nullopt;
    }
    // Only a message read in full moves the start; a failure leaves it where it was, with the
    // reader broken.
    m_anfang = ende;
    // Drop what was read once it is most of the buffer, so a long talk does
    // not grow it for ever and a big message is not copied piece by piece.
    if (m_anfang > m_puffer.size() / 2) {
        // For example, with 900 of 1000 bytes taken, those 900 are erased and the 100 left move to
        // the front.
        m_puffer.erase(0, m_anfang);
        m_anfang = 0;
    }
    return n;
}

}  // namespace protokoll
