// Nothing in a batch allocates memory, on the real canvas with its repaint
// ticker. Every global operator new of this executable counts while armed.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/fraktal.h"
#include "engine/lauf.h"
#include "tests/view/hilfen.h"
#include "view/leinwand.h"
#include "view/skala.h"

namespace {
std::atomic<bool> g_scharf{false};
std::atomic<long> g_anzahl{0};

void* holen(std::size_t n) {
    if (g_scharf.load(std::memory_order_relaxed)) g_anzahl.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* holenAusgerichtet(std::size_t n, std::align_val_t a) {
    if (g_scharf.load(std::memory_order_relaxed)) g_anzahl.fetch_add(1, std::memory_order_relaxed);
    const std::size_t al = static_cast<std::size_t>(a);
    if (void* p = std::aligned_alloc(al, (n + al - 1) / al * al)) return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t n) { return holen(n); }
void* operator new[](std::size_t n) { return holen(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    try { return holen(n); } catch (...) { return nullptr; }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    try { return holen(n); } catch (...) { return nullptr; }
}
void* operator new(std::size_t n, std::align_val_t a) { return holenAusgerichtet(n, a); }
void* operator new[](std::size_t n, std::align_val_t a) { return holenAusgerichtet(n, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

// The canvas of a 400-pixel window with its view, drawn on by the run; no
// one listens for divergence, so it would only stop.
class RechnenOhneAllokation : public ::testing::Test {
protected:
    RechnenOhneAllokation() {
        leinwand.resize(400 + 2 * Leinwand::rand, 400 + 2 * Leinwand::rand);
        lauf.zielSetzen(&leinwand);
    }
    void ansichtSetzen(double xmin, double xmax, double ymin, double ymax) {
        skala.skalaSetzen(skala::rechteck(xmin, xmax, ymin, ymax));
    }
    // Allocations while one batch runs, which must not diverge.
    long allokationenImStapel() {
        g_anzahl = 0;
        g_scharf = true;
        const bool ok = lauf.stapel();
        g_scharf = false;
        EXPECT_TRUE(ok);
        return g_anzahl.load();
    }

    // In this order: the view refers to the canvas and the run.
    fraktal::Lauf lauf;
    Leinwand leinwand;
    skala::Skala skala{leinwand, lauf};
};

TEST_F(RechnenOhneAllokation, ZaehlerZaehlt) {
    g_anzahl = 0;
    g_scharf = true;
    auto* p = new int(3);
    auto* q = new (std::nothrow) double[10];
    g_scharf = false;
    delete p;
    delete[] q;
    EXPECT_EQ(g_anzahl.load(), 2);
}


// The batches are measured as the run path makes them: a run started with
// rechnen(), its driver and the canvas's repaint ticker going.
TEST_F(RechnenOhneAllokation, StapelVon100000Punkten) {
    leinwand.show();
    ansichtSetzen(-2, 2, -2, 2);
    testhilfe::vorgabeLaden(lauf, testhilfe::teilchenspur, 99999);
    lauf.laeuftSetzen(-1);
    lauf.rechnen();
    // The first batch of the run.
    EXPECT_EQ(allokationenImStapel(), 0);
    // Batches after repaints have happened (the driver draws meanwhile).
    for (int i = 0; i < 3; ++i) {
        testhilfe::ereignisseFuer(40);
        EXPECT_EQ(allokationenImStapel(), 0) << i;
    }
    // The canvas cleared in the middle of the run, as Verkl. 1/2 does.
    lauf.startpunktSetzen();
    EXPECT_EQ(allokationenImStapel(), 0);
    testhilfe::ereignisseFuer(40);
    lauf.startpunktSetzen();
    testhilfe::ereignisseFuer(40);
    EXPECT_EQ(allokationenImStapel(), 0);
    // Stopped long enough for the ticker to go idle, then resumed.
    lauf.laeuftSetzen(0);
    testhilfe::ereignisseFuer(60);
    lauf.laeuftSetzen(-1);
    lauf.rechnen();
    EXPECT_EQ(allokationenImStapel(), 0);
    lauf.laeuftSetzen(0);
    leinwand.hide();
}

TEST_F(RechnenOhneAllokation, TausendZweipunktStapel) {
    leinwand.show();
    ansichtSetzen(-20, 20, -20, 20);
    testhilfe::vorgabeLaden(lauf, testhilfe::pfefferkuchenmann, *fraktal::punkteAusFarbindex(0));
    lauf.laeuftSetzen(-1);
    lauf.rechnen();
    for (int runde = 0; runde < 3; ++runde) {
        g_anzahl = 0;
        g_scharf = true;
        for (int i = 0; i < 1000; ++i) lauf.stapel();
        g_scharf = false;
        EXPECT_EQ(g_anzahl.load(), 0) << runde;
        testhilfe::ereignisseFuer(20);
    }
    lauf.laeuftSetzen(0);
    leinwand.hide();
}

}  // namespace
