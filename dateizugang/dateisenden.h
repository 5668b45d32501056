#pragma once
#include <cstddef>
#include <sys/types.h>

namespace dateizugang {

// Sends up to n bytes of daten on the socket, the descriptor datei (unless
// it is -1) going along with the first of them: how the picture's memory
// file reaches the helper. Returns what sendmsg does.
ssize_t mitDateiSenden(int socket, const char* daten, std::size_t n, int datei, int flags);

}  // namespace dateizugang
