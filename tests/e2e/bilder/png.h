#pragma once
#include <QImage>
#include <QString>

// Writes a picture as PNG, whole or not at all; throws std::runtime_error
// when it cannot.
void pngSchreiben(const QImage& bild, const QString& pfad);
