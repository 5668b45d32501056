#pragma once
#include <QString>

// Why writing a file failed, in German, from the system's error number
// (errno; 0 when none was given).
QString schreibFehlerText(int nummer);

// The same, said more plainly where the place itself tells what is wrong:
// its directory is missing, the name is a directory, or the directory takes
// no new files.
QString schreibFehlerGrund(int nummer, bool ordnerFehlt, bool zielIstOrdner, bool ordnerSchreibbar);
