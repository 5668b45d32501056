#pragma once
#include <QImage>
#include <QString>

#include "save/zugang.h"

// Writes bild to ziel as a Windows bitmap, through the program's file
// access: the file appears only complete, an existing one is replaced by
// the whole new picture or left as it was. A failure says why, in German.
dateisystem::Speicherung bitmapSchreiben(dateisystem::Zugang& zugang, const QImage& bild,
                                         const QString& ziel);
