#pragma once
#include <string>
#include <sys/stat.h>

#include "dateizugang/protokoll/datei.h"

// The file a write checked, looked at again in the folder held open: its
// name may have been given to another file since. ESTALE is the one answer
// for "not the file checked" all through the write.
namespace helfer {

using protokoll::Datei;

bool gleicheDatei(const struct stat& a, const struct stat& b);

// What stands at name in the folder ordner is the regular file alt, or
// nothing where alt is nullptr.
bool wieGeprueft(int ordner, const std::string& name, const struct stat* alt);

// name in ordner opened for writing if it is still the regular file alt:
// no link followed, nothing waited on (a FIFO put in its place) before it
// is known to be that file. Else no descriptor, and nummer says why:
// ESTALE for something else in its place, EAGAIN for another program's
// lease, else the errno.
Datei wieGeprueftOeffnen(int ordner, const std::string& name, const struct stat& alt, int& nummer);

// The errno says the user may not: EACCES or EPERM.
bool verweigert(int nummer);

}  // namespace helfer
