#pragma once
#include <span>
#include <vector>

// What the benchmarks' main() functions share.
namespace benchhilfe {

// Qt's platform for a benchmark: offscreen unless QT_QPA_PLATFORM says
// otherwise. Before the QApplication.
void plattformVorgeben();

// Google Benchmark's command line: the program, the defaults, then the
// caller's arguments, so the caller's flags win; argv ends in nullptr,
// argc does not count it.
struct Argumente {
    std::vector<char*> argv;
    int argc = 0;
};
Argumente mitVorgaben(int argc, char** argv, std::span<const char* const> vorgaben);

// The median; the mean of the middle two for an even count.
double median(std::vector<double> werte);

}  // namespace benchhilfe
