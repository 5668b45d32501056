#pragma once
#include <QString>

// Why writing a file failed, in German, from the system's error number
// (errno; 0 when none was given).
QString schreibFehlerText(int nummer);
