/*
 * Maps a file list row to the index Dateiwahl keeps, -1 when unfit.
 */
#include "save/dateiwahl.h"

#include <limits>

int16_t Dateiwahl::gemerkterIndex(int index) {
    if (index < 0 || index > std::numeric_limits<int16_t>::max()) return -1;
    return static_cast<int16_t>(index);
}
