/*
 * Holds the helper's answers in one buffer and writes them to fd in batches. senden and
 * linkGefolgt append, then flush once faellig finds the buffer large or the last flush old.
 * abgeben always flushes and notes the time. Followed links wait in m_links and are packed into
 * one Links message ahead of whatever is sent next. After a failed write, m_weg stays set and
 * output is dropped.
 */
#include "dateizugang/helfer/ausgang.h"

#include <cerrno>
#include <ctime>
#include <unistd.h>

namespace helfer {

namespace {

// Answers are held back at most this long, and at most this much.
constexpr long long abgabeNachMs = 50;
constexpr std::size_t abgabeAb = 1u << 20;

long long jetztMs() {
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    // Whole milliseconds on a monotonic clock, so clock changes cannot shift the timing; 3 s and
    // 250000000 ns give 3250.
    return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}


}  // namespace

bool allesSchreiben(int fd, const char* daten, std::size_t n) {
    while (n > 0) {
        const ssize_t w = ::write(fd, daten, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        daten += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

bool Ausgang::faellig() const {
    return m_puffer.size() + m_links.bytes().size() >= abgabeAb || jetztMs() - m_abgegeben >= abgabeNachMs;
}

void Ausgang::linksEinreihen() {
    if (m_links.leer()) return;
    protokoll::verpacken(protokoll::Links{std::move(m_links)}, m_puffer);
    m_links = {};
}

void Ausgang::senden(const protokoll::Nachricht& n) {
    if (m_weg) return;
    // The links followed so far come before what follows them.
    linksEinreihen();
    protokoll::verpacken(n, m_puffer);
    if (faellig()) abgeben();
}

void Ausgang::linkGefolgt(std::string_view name, protokoll::Eintragsart art) {
    m_links.anhaengen(art, name);
    if (faellig()) abgeben();
}

bool Ausgang::abgeben() {
    linksEinreihen();
    // The buffer is cleared even when nothing was written, so answers for a program that has gone
    // do not pile up.
    if (!m_weg && !allesSchreiben(m_fd, m_puffer.data(), m_puffer.size())) m_weg = true;
    m_puffer.clear();
    m_abgegeben = jetztMs();
    return !m_weg;
}

}  // namespace helfer
