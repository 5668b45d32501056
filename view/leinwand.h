#pragma once
#include <QColor>
#include <QImage>
#include <QWidget>
#include <cstdint>

class QTimer;

// World-to-pixel mapping of the canvas's user scale. The same mapping serves
// plotting, box drawing and the mouse, so a box drawn at the pointer's world
// position lies on the pixels under the pointer.
struct Abbildung {
    double links = 0, oben = 0;       // scale left and top
    double skalaBreite = 1, skalaHoehe = 1;
    double fx = 1, fy = 1;            // pixels per world unit (may be negative)
    int breite = 0, hoehe = 0;        // inner area in pixels
    uchar* bits = nullptr;
    qsizetype zeilenLaenge = 0;

    double pixelX(double x) const { return (x - links) * fx; }
    double pixelY(double y) const { return (y - oben) * fy; }

    // Sets one pixel; positions off the inner area (or NaN) are clipped.
    void punkt(float x, float y, uint32_t farbe) const {
        const double dx = pixelX(x);
        const double dy = pixelY(y);
        if (dx >= 0.0 && dx < breite && dy >= 0.0 && dy < hoehe) {
            reinterpret_cast<uint32_t*>(bits + static_cast<qsizetype>(dy) * zeilenLaenge)
                [static_cast<int>(dx)] = farbe;
        }
    }

    // World position at the centre of inner pixel (px, py).
    float weltX(int px) const { return static_cast<float>(links + (px + 0.5) * skalaBreite / breite); }
    float weltY(int py) const { return static_cast<float>(oben + (py + 0.5) * skalaHoehe / hoehe); }
};

// The picture control: a persistent image with a user scale, the copy and
// exclusive-or draw modes, and mouse events in world coordinates.
class Leinwand : public QWidget {
    Q_OBJECT
public:
    static constexpr int rand = 2;   // sunken border width in pixels
    static constexpr int modusKopie = 13;
    static constexpr int modusXor = 7;

    explicit Leinwand(QWidget* eltern = nullptr);

    // User scale, held in single precision like the control's.
    void setzeSkala(float links, float oben, float breite, float hoehe);
    float skalaLinks() const { return m_links; }
    float skalaOben() const { return m_oben; }
    float skalaBreite() const;
    float skalaHoehe() const;

    void setzeZeichenmodus(int modus) { m_modus = modus; }
    int zeichenmodus() const { return m_modus; }
    void setzeVordergrund(QColor c) { m_vordergrund = c.rgb(); }
    QColor vordergrund() const { return QColor::fromRgb(m_vordergrund); }
    static QColor hintergrund() { return QColor(64, 0, 64); }

    void loeschen();
    void punkt(float x, float y, QRgb farbe);
    void rahmen(float x1, float y1, float x2, float y2);

    // Mapping with the image's scanlines, valid until the next resize.
    Abbildung abbildung();
    const QImage& bild() {
        bildAnpassen();
        return m_bild;
    }

    // Called after plotting: the picture is repainted on the next tick of a
    // 16 ms ticker (about 60 repaints a second). The ticker runs while the
    // image keeps changing and stops at the first tick without a change, so
    // during a run this only sets a flag and never allocates.
    void geaendert() {
        m_geaendert = true;
        tickerSicherstellen();
    }
    // Repaint now, e.g. when a run stops or the canvas is cleared.
    void sofortZeigen();

signals:
    void mausRunter(int knopf, float x, float y);
    void mausBewegt(int knopf, float x, float y);

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;

private:
    void tickerSicherstellen();
    void tick();
    void bildAnpassen();
    void weltPosition(QMouseEvent* e, float& x, float& y);
    static int knoepfe(QMouseEvent* e);

    QImage m_bild;
    float m_links = 0, m_oben = 0, m_breite = 0, m_hoehe = 0;
    bool m_twipSkala = true;   // creation scale: twips, origin top left
    int m_modus = modusKopie;
    QRgb m_vordergrund = qRgb(0, 0, 0);
    bool m_geaendert = false;     // changed since the last repaint
    QTimer* m_takt = nullptr;
};
