#pragma once
#include <QByteArray>
#include <QImage>

// Decodes the output of `xwd` (a ZPixmap dump in true or direct colour) into an
// RGB32 image. Throws std::runtime_error on anything else.
QImage xwdLesen(const QByteArray& daten);
