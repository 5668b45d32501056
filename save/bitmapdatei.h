#pragma once
#include <QImage>
#include <QString>
#include <optional>

// Writes bild to ziel as a Windows bitmap. The file appears only complete:
// an existing one is replaced by the whole new picture or left as it was.
// Returns why it failed, in German; nullopt on success.
std::optional<QString> bitmapSchreiben(const QImage& bild, const QString& ziel);
