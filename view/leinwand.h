#pragma once
#include <QColor>
#include <QImage>
#include <QWidget>
#include <cstdint>
#include <vector>

#include "engine/abbildung.h"
#include "engine/zeichenziel.h"

class QTimer;

// The picture control: a persistent image with a user scale, the copy and
// exclusive-or draw modes, and mouse events in world coordinates. The image
// has the screen's device pixels (a point is one device pixel on a high-DPI
// screen); the widget, its border and the framing stay in logical pixels.
class Leinwand : public QWidget, public fraktal::Zeichenziel {
    Q_OBJECT
public:
    static constexpr int rand = 2;   // sunken border width in pixels
    static constexpr int modusKopie = 13;
    static constexpr int modusXor = 7;

    explicit Leinwand(QWidget* eltern = nullptr);

    // User scale, held in single precision like the control's.
    void setzeSkala(float links, float oben, float breite, float hoehe);
    // Back to the control's own scale: twips from the top left corner.
    void eigeneSkala();
    float skalaLinks() const { return m_links; }
    float skalaOben() const { return m_oben; }
    float skalaBreite() const;
    float skalaHoehe() const;

    void setzeZeichenmodus(int modus) { m_modus = modus; }
    int zeichenmodus() const { return m_modus; }
    void setzeVordergrund(QColor c) { m_vordergrund = c.rgb(); }
    QColor vordergrund() const { return QColor::fromRgb(m_vordergrund); }
    static QColor hintergrund() { return QColor(64, 0, 64); }

    void loeschen() override;
    void punkt(float x, float y, QRgb farbe);
    void rahmen(float x1, float y1, float x2, float y2);

    // Mapping with the image's scanlines, valid until the next resize.
    Abbildung abbildung() override;
    // The image in device pixels, its devicePixelRatio set, so it paints 1:1.
    const QImage& bild() {
        bildAnpassen();
        return m_bild;
    }

    // Called after plotting: the picture is repainted on the next tick of a
    // ticker. The ticker runs while the image keeps changing and stops at the
    // first tick without a change, so during a run this only sets a flag and
    // never allocates.
    void geaendert() override {
        m_geaendert = true;
        tickerSicherstellen();
    }
    // Repaint now, e.g. when a run stops or the canvas is cleared.
    void sofortZeigen() override;

    // The ticker's interval in ms: the measured cost of a repaint (paint and
    // flush to the screen) is kept at 1.5% of the time (a run may lose 3% to
    // repaints, and the rest of its path costs too), between 16 ms
    // (a screen shows no more) and 45 ms (over 20 repaints a second, even
    // when a batch holds the ticker up a little).
    int neuzeichnenAbstand() const;
    static int abstandFuer(double malMs);
    double malKosten() const;  // the median of the last repaints, in ms

    // The rows [von, bis) of the image that runs drew in since the last
    // call, and the marks cleared; von == bis: none. The ticker repaints
    // just these rows.
    struct Zeilen {
        int von = 0, bis = 0;
    };
    Zeilen gezeichneteZeilen();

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
    // One mark per image row, set by the engine through abbildung(): a whole
    // 1436-pixel picture takes about a millisecond to show, the rows an
    // orbit touches often a tenth of that.
    std::vector<unsigned char> m_zeilenMarken;
    float m_links = 0, m_oben = 0, m_breite = 0, m_hoehe = 0;
    bool m_twipSkala = true;   // creation scale: twips, origin top left
    int m_modus = modusKopie;
    QRgb m_vordergrund = qRgb(0, 0, 0);
    bool m_geaendert = false;     // changed since the last repaint
    bool m_ganz = false;          // ... beyond the rows the engine marks
    QTimer* m_takt = nullptr;
    // The last few repaint costs: their median sets the interval, so one
    // repaint slowed by another process does not.
    double m_malMs[5] = {};
    int m_malZahl = 0;       // how many of them are measured, at most 5
    int m_malNaechster = 0;  // where the next one goes
};
