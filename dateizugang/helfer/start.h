#pragma once

namespace helfer {

// What a helper process sets up before it serves: a write past a size limit
// or into a closed pipe is an error to report, not a signal that kills, and
// a signal that ends it removes the temporary file of a write under way.
// It is not tied to the program's life: when the program goes, its input
// ends, and it tidies up and ends after the call in hand.
void vorbereiten();

}  // namespace helfer
