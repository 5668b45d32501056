#pragma once
#include <QPoint>
#include <QSize>
#include <QString>
#include <memory>
#include <vector>

struct wl_display;
struct wl_event_queue;
struct wl_proxy;
struct wl_registry;
struct wl_output;

// Reads every output a Wayland compositor offers (mode, scale, transform,
// place, name) on an event queue of its own, so Qt's queue and its objects
// stay untouched. The constructor makes two round trips: one for the
// globals, one for the outputs' properties; a live compositor answers both,
// a dead connection ends them with an error. Owns the queue and every
// object it made and destroys them with itself.
class WaylandAusgaben {
public:
    // What a Wayland compositor tells of one output (wl_output).
    struct Ausgabe {
        QString name;     // the connector's name (version 4), may be empty
        QPoint lage;      // top left in the compositor's layout
        QSize modus;      // the current mode in pixels, before the transform
        int faktor = 1;   // integer scale
        int drehung = 0;  // wl_output transform: 1, 3, 5 and 7 turn by 90 or 270 degrees
    };

    explicit WaylandAusgaben(wl_display* anzeige);
    ~WaylandAusgaben();
    WaylandAusgaben(const WaylandAusgaben&) = delete;
    WaylandAusgaben& operator=(const WaylandAusgaben&) = delete;

    // Empty where the compositor did not answer.
    std::vector<Ausgabe> liste() const;

    // For the listeners, which have C linkage and reach us through a pointer.
    struct Eintrag {
        wl_output* output = nullptr;
        Ausgabe ausgabe;
    };
    void neu(wl_registry* registry, unsigned name, unsigned version);

private:
    wl_display* anzeige_;
    wl_event_queue* schlange_ = nullptr;
    wl_proxy* huelle_ = nullptr;      // the display, its requests on our queue
    wl_registry* registry_ = nullptr;
    std::vector<std::unique_ptr<Eintrag>> eintraege_;   // stable addresses for the listeners
    bool beantwortet_ = false;
};
