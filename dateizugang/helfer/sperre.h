#pragma once
#include <string>

namespace helfer {

class Aufloeser;

// Locks the whole file fd (at pfad) against its other writers: another
// instance of the program takes the same lock, so two pictures never mix in
// one file. A byte-range lock of the open file description; where the file
// system refuses those (some FUSE and network shares), flock, which every
// instance then takes there alike. Either goes with the descriptor's close.
// Where neither exists, the file is written without one.
//
// A writer that holds it is waited for a while, below the program's
// silence deadline, the program hearing of pfad meanwhile. 0, EAGAIN when
// it stays held, EPIPE when the program has gone.
int sperren(int fd, const std::string& pfad, Aufloeser& pfade);

}  // namespace helfer
