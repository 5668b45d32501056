#pragma once

namespace helfer {

// What a helper process sets up before it serves: it goes with the program
// (a program that is gone gets no more answers), a write past a size limit
// or into a closed pipe is an error to report, not a signal that kills.
void vorbereiten();

}  // namespace helfer
