#pragma once
#include <string>
#include <sys/stat.h>

#include "dateizugang/protokoll/datei.h"
#include "dateizugang/protokoll/protokoll.h"

// The file a write checked, looked at again: its name may have been given
// to another file since.
namespace helfer {

using protokoll::Datei;

bool gleicheDatei(const struct stat& a, const struct stat& b);

// What stands at pfad is the regular file alt, or nothing where alt is
// nullptr.
bool wieGeprueft(const std::string& pfad, const struct stat* alt);

// pfad opened for writing if it is still the regular file alt: no link
// followed, nothing waited on (a FIFO put in its place) before it is known
// to be that file. Else no descriptor, with why in nummer and grund.
Datei wieGeprueftOeffnen(const std::string& pfad, const struct stat& alt, int& nummer, protokoll::Grund& grund);

// The errno says the user may not: EACCES or EPERM.
bool verweigert(int nummer);

}  // namespace helfer
