// The program's file helper: not a command for users. The program starts it
// with a socket on standard input (requests, and the picture's memory file
// along with them) and a pipe on standard output (answers), and leaves it
// behind when it does not answer in time.
#include "dateizugang/helfer/dienst.h"

int main() {
    helfer::Dienst::vorbereiten();
    helfer::Dienst(0, 1).laufen();
    return 0;
}
