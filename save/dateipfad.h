#pragma once
#include <QString>

// The save dialog's path rule: the directory and the typed name joined by
// "/", and every ending of the name other than ".bmp" made ".BMP".
QString dateiPfadBilden(const QString& verzeichnis, const QString& name);
