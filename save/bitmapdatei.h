#pragma once
#include <QImage>
#include <QString>

#include "dateizugang/zugang.h"

// How a save went: the file access's answer, and why not in German.
struct Bildspeicherung {
    dateizugang::Speicherung::Art art = dateizugang::Speicherung::gespeichert;
    QString grund;  // empty when saved
};

// Writes bild to ziel as a Windows bitmap, through the program's file
// access: the file appears only complete, an existing one is replaced by
// the whole new picture or left as it was.
Bildspeicherung bitmapSchreiben(dateizugang::Zugang& zugang, const QImage& bild, const QString& ziel);
