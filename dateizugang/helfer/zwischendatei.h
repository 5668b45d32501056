#pragma once

// The temporary file a write of the helper has on the medium, so that a
// signal that ends the helper (the session ends, the terminal closes) takes
// it along instead of leaving it beside the user's pictures.
namespace helfer::zwischendatei {

// Removes the file named, if any, and ends the process: for SIGTERM, SIGINT
// and SIGHUP.
void beiSignalAufraeumen();

// pfad is the temporary file now (a path longer than the store is not kept:
// it is then left to the normal ways of removing it).
void merken(const char* pfad);
// It has been renamed or removed.
void vergessen();

}  // namespace helfer::zwischendatei
