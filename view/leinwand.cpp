#include "view/leinwand.h"

#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <qdrawutil.h>
#include <algorithm>
#include <cmath>

#include "view/twips.h"

Leinwand::Leinwand(QWidget* eltern) : QWidget(eltern) {
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_takt = new QTimer(this);
    m_takt->setInterval(16);
    // A coarse timer may fire 5% late; the picture must change 20 times a second.
    m_takt->setTimerType(Qt::PreciseTimer);
    connect(m_takt, &QTimer::timeout, this, &Leinwand::tick);
    m_bild = QImage(1, 1, QImage::Format_RGB32);
    m_bild.fill(hintergrund());
    m_zeilenMarken.assign(1, 0);
}

void Leinwand::setzeSkala(float links, float oben, float breite, float hoehe) {
    m_links = links;
    m_oben = oben;
    m_breite = breite;
    m_hoehe = hoehe;
    m_twipSkala = false;
}

void Leinwand::eigeneSkala() {
    m_links = 0;
    m_oben = 0;
    m_twipSkala = true;
}

float Leinwand::skalaBreite() const {
    if (m_twipSkala)
        return static_cast<float>(std::max(1, width() - 2 * rand) * twips::proPixelX());
    return m_breite;
}

float Leinwand::skalaHoehe() const {
    if (m_twipSkala)
        return static_cast<float>(std::max(1, height() - 2 * rand) * twips::proPixelY());
    return m_hoehe;
}

void Leinwand::loeschen() {
    bildAnpassen();
    m_bild.fill(hintergrund());
    sofortZeigen();
}

Abbildung Leinwand::abbildung() {
    bildAnpassen();
    return Abbildung::aus(m_links, m_oben, skalaBreite(), skalaHoehe(), m_bild.bits(),
                          m_bild.width(), m_bild.height(), m_bild.bytesPerLine(),
                          m_zeilenMarken.data());
}

Leinwand::Zeilen Leinwand::gezeichneteZeilen() {
    const int hoehe = static_cast<int>(m_zeilenMarken.size());
    Zeilen z{0, hoehe};
    while (z.von < hoehe && !m_zeilenMarken[static_cast<size_t>(z.von)]) ++z.von;
    while (z.bis > z.von && !m_zeilenMarken[static_cast<size_t>(z.bis - 1)]) --z.bis;
    std::fill(m_zeilenMarken.begin() + z.von, m_zeilenMarken.begin() + z.bis, 0);
    return z;
}

void Leinwand::punkt(float x, float y, QRgb farbe) {
    abbildung().punkt(x, y, farbe | 0xFF000000u);
    m_ganz = true;
    geaendert();
}

void Leinwand::rahmen(float x1, float y1, float x2, float y2) {
    const Abbildung a = abbildung();
    const double wx1 = a.pixelX(x1), wx2 = a.pixelX(x2);
    const double wy1 = a.pixelY(y1), wy2 = a.pixelY(y2);
    if (!std::isfinite(wx1) || !std::isfinite(wx2) || !std::isfinite(wy1) || !std::isfinite(wy2))
        return;
    // Held just outside the image before any int conversion; the outline
    // pixels beyond the edge are clipped below.
    auto pix = [](double v, int n) {
        return static_cast<int>(std::floor(std::clamp(v, -2.0, static_cast<double>(n) + 1.0)));
    };
    const int xa = std::min(pix(wx1, a.breite), pix(wx2, a.breite));
    const int xb = std::max(pix(wx1, a.breite), pix(wx2, a.breite));
    const int ya = std::min(pix(wy1, a.hoehe), pix(wy2, a.hoehe));
    const int yb = std::max(pix(wy1, a.hoehe), pix(wy2, a.hoehe));
    const uint32_t stift = m_vordergrund & 0x00FFFFFFu;
    const bool xorModus = (m_modus == modusXor);
    // Every outline pixel is touched once, so drawing twice in xor restores.
    auto setze = [&](int px, int py) {
        if (px < 0 || px >= a.breite || py < 0 || py >= a.hoehe) return;
        uint32_t& p = reinterpret_cast<uint32_t*>(a.bits + py * a.zeilenLaenge)[px];
        p = xorModus ? (p ^ stift) : (stift | 0xFF000000u);
    };
    for (int py = ya; py <= yb; ++py) {
        if (py == ya || py == yb) {
            for (int px = std::max(xa, 0); px <= std::min(xb, a.breite - 1); ++px) setze(px, py);
        } else {
            setze(xa, py);
            if (xb != xa) setze(xb, py);
        }
    }
    sofortZeigen();  // the marking follows the mouse at once
}

// Starting an active timer again would restart it, and allocate.
void Leinwand::tickerSicherstellen() {
    if (!m_takt->isActive()) m_takt->start();
}

int Leinwand::abstandFuer(double malMs) {
    return std::clamp(static_cast<int>(std::ceil(malMs / 0.015)), 16, 45);
}

int Leinwand::neuzeichnenAbstand() const { return m_takt->interval(); }

double Leinwand::malKosten() const {
    const int n = std::min(m_malZahl, 5);
    if (n == 0) return 0;
    double kosten[5];
    std::copy(m_malMs, m_malMs + n, kosten);
    std::nth_element(kosten, kosten + n / 2, kosten + n);
    return kosten[n / 2];
}

void Leinwand::tick() {
    if (!m_geaendert) {
        m_takt->stop();
        return;
    }
    m_geaendert = false;
    // Only the rows the run drew in, unless something else changed too.
    QRect bereich = rect();
    const Zeilen z = gezeichneteZeilen();
    if (!m_ganz) {
        if (z.von == z.bis) return;
        const qreal dpr = m_bild.devicePixelRatio();
        const int oben = static_cast<int>(std::floor(z.von / dpr));
        const int unten = static_cast<int>(std::ceil(z.bis / dpr));
        bereich = QRect(rand, rand + oben, width() - 2 * rand, unten - oben);
    }
    m_ganz = false;
    // repaint() paints and flushes to the screen before it returns, so the
    // time taken is the whole cost of showing the change.
    QElapsedTimer uhr;
    uhr.start();
    repaint(bereich);
    // A ring of the last five: the count stops at five, so a long run never
    // overflows it.
    m_malMs[m_malNaechster] = static_cast<double>(uhr.nsecsElapsed()) * 1e-6;
    m_malNaechster = (m_malNaechster + 1) % 5;
    m_malZahl = std::min(m_malZahl + 1, 5);
    const int abstand = abstandFuer(malKosten());
    // Setting the interval restarts the timer; only when it really changes.
    if (abstand != m_takt->interval()) m_takt->setInterval(abstand);
}

// The ticker keeps running: a run that clears the canvas (Verkl., Neustart)
// goes on drawing, and restarting the ticker would allocate in a batch.
void Leinwand::sofortZeigen() {
    m_geaendert = false;
    update();
}

void Leinwand::paintEvent(QPaintEvent*) {
    bildAnpassen();
    QPainter p(this);
    qDrawWinPanel(&p, rect(), palette(), true);
    p.drawImage(rand, rand, m_bild);
}

void Leinwand::resizeEvent(QResizeEvent*) { bildAnpassen(); }

// The image follows the inner size in device pixels (a hidden widget gets
// its resize event only when shown, and the ratio changes with the screen,
// so every user asks here first). The old picture is kept, scaled if the
// ratio changed.
void Leinwand::bildAnpassen() {
    const qreal dpr = devicePixelRatioF();
    const int w = std::max(1, qRound((width() - 2 * rand) * dpr));
    const int h = std::max(1, qRound((height() - 2 * rand) * dpr));
    if (w == m_bild.width() && h == m_bild.height() && dpr == m_bild.devicePixelRatio()) return;
    QImage neu(w, h, QImage::Format_RGB32);
    neu.setDevicePixelRatio(dpr);
    neu.fill(hintergrund());
    {
        QPainter p(&neu);
        p.drawImage(QPointF(0, 0), m_bild);
    }
    m_bild = neu;
    m_zeilenMarken.assign(static_cast<size_t>(h), 0);
}

int Leinwand::knoepfe(QMouseEvent* e) {
    int k = 0;
    if (e->buttons() & Qt::LeftButton) k |= 1;
    if (e->buttons() & Qt::RightButton) k |= 2;
    if (e->buttons() & Qt::MiddleButton) k |= 4;
    return k;
}

// The device pixel under the pointer, and the world at its centre.
void Leinwand::weltPosition(QMouseEvent* e, float& x, float& y) {
    const Abbildung a = abbildung();
    const qreal dpr = m_bild.devicePixelRatio();
    const QPointF p = e->position();
    x = a.weltX(static_cast<int>(std::floor((p.x() - rand) * dpr)));
    y = a.weltY(static_cast<int>(std::floor((p.y() - rand) * dpr)));
}

void Leinwand::mousePressEvent(QMouseEvent* e) {
    float x, y;
    weltPosition(e, x, y);
    emit mausRunter(knoepfe(e), x, y);
}

void Leinwand::mouseMoveEvent(QMouseEvent* e) {
    float x, y;
    weltPosition(e, x, y);
    emit mausBewegt(knoepfe(e), x, y);
}
