/*
 * Collects the compositor's wl_output globals on a private event queue. The constructor wraps the
 * display so the registry, and each output bound from it, sends its events to that queue. global
 * binds every output through neu, whose Eintrag is the listener data the output callbacks fill in.
 * liste returns copies only after both round trips succeeded.
 */
#include "view/waylandausgaben.h"

#include <wayland-client.h>

#include <algorithm>
#include <cstring>

namespace {

using Eintrag = WaylandAusgaben::Eintrag;

// Keeps only position and transform; physical size, subpixel layout, make and model are dropped.
void geometrie(void* d, wl_output*, int32_t x, int32_t y, int32_t, int32_t, int32_t,
               const char*, const char*, int32_t drehung) {
    auto* e = static_cast<Eintrag*>(d);
    e->ausgabe.lage = QPoint(x, y);
    e->ausgabe.drehung = drehung;
}

// Modes not flagged current are ignored, so modus holds the one in use.
void modus(void* d, wl_output*, uint32_t flags, int32_t breite, int32_t hoehe, int32_t) {
    if (flags & WL_OUTPUT_MODE_CURRENT) static_cast<Eintrag*>(d)->ausgabe.modus = QSize(breite, hoehe);
}

void fertig(void*, wl_output*) {}

void faktor(void* d, wl_output*, int32_t f) { static_cast<Eintrag*>(d)->ausgabe.faktor = f; }

void name(void* d, wl_output*, const char* n) {
    static_cast<Eintrag*>(d)->ausgabe.name = QString::fromUtf8(n);
}

void beschreibung(void*, wl_output*, const char*) {}

// The entries follow wl_output's event order: geometry, mode, done, scale, name, description.
const wl_output_listener ausgabeHoerer = {geometrie, modus, fertig, faktor, name, beschreibung};

void global(void* d, wl_registry* registry, uint32_t name, const char* schnittstelle,
            uint32_t version) {
    if (std::strcmp(schnittstelle, wl_output_interface.name) == 0)
        static_cast<WaylandAusgaben*>(d)->neu(registry, name, version);
}

// A removed output keeps its entry until destruction.
void globalWeg(void*, wl_registry*, uint32_t) {}

const wl_registry_listener registryHoerer = {global, globalWeg};

}  // namespace

WaylandAusgaben::WaylandAusgaben(wl_display* anzeige) : anzeige_(anzeige) {
    schlange_ = wl_display_create_queue(anzeige_);
    // Each failed step returns early with beantwortet_ still false, so liste stays empty, and the
    // destructor frees only what was made.
    if (!schlange_) return;
    huelle_ = static_cast<wl_proxy*>(wl_proxy_create_wrapper(anzeige_));
    if (!huelle_) return;
    wl_proxy_set_queue(huelle_, schlange_);
    registry_ = wl_display_get_registry(reinterpret_cast<wl_display*>(huelle_));
    if (!registry_) return;
    wl_registry_add_listener(registry_, &registryHoerer, this);
    // The first round trip brings the globals (and binds the outputs), the
    // second what each output says of itself.
    beantwortet_ = wl_display_roundtrip_queue(anzeige_, schlange_) >= 0 &&
                   wl_display_roundtrip_queue(anzeige_, schlange_) >= 0;
}

WaylandAusgaben::~WaylandAusgaben() {
    // Outputs of version 3 or later are released, which tells the compositor; older ones are
    // destroyed on the client side only.
    for (const auto& e : eintraege_) {
        if (wl_output_get_version(e->output) >= WL_OUTPUT_RELEASE_SINCE_VERSION)
            wl_output_release(e->output);
        else
            wl_output_destroy(e->output);
    }
    if (registry_) wl_registry_destroy(registry_);
    if (huelle_) wl_proxy_wrapper_destroy(huelle_);
    if (schlange_) wl_event_queue_destroy(schlange_);
}

void WaylandAusgaben::neu(wl_registry* registry, unsigned name, unsigned version) {
    auto* output = static_cast<wl_output*>(
        wl_registry_bind(registry, name, &wl_output_interface, std::min(version, 4u)));
    if (!output) return;
    auto e = std::make_unique<Eintrag>();
    e->output = output;
    wl_output_add_listener(output, &ausgabeHoerer, e.get());
    eintraege_.push_back(std::move(e));
}

std::vector<WaylandAusgaben::Ausgabe> WaylandAusgaben::liste() const {
    std::vector<Ausgabe> l;
    if (!beantwortet_) return l;
    for (const auto& e : eintraege_) l.push_back(e->ausgabe);
    return l;
}
