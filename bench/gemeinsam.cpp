/*
 * Shared set-up for the benchmark programs: a default Qt platform, a command line with defaults
 * placed ahead of the caller's flags, and the median.
 */
#include "bench/gemeinsam.h"

#include <QByteArray>
#include <QtGlobal>
#include <algorithm>

namespace benchhilfe {

void plattformVorgeben() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
}

Argumente mitVorgaben(int argc, char** argv, std::span<const char* const> vorgaben) {
    Argumente a;
    a.argv.push_back(argv[0]);
    for (const char* f : vorgaben) a.argv.push_back(const_cast<char*>(f));
    a.argv.insert(a.argv.end(), argv + 1, argv + argc);
    a.argc = static_cast<int>(a.argv.size());
    a.argv.push_back(nullptr);
    return a;
}

double median(std::vector<double> werte) {
    std::sort(werte.begin(), werte.end());
    const std::size_t m = werte.size() / 2;
    // With four values 1, 2, 3, 4, m is 2, so the result is (2 + 3) / 2 = 2.5.
    return werte.size() % 2 ? werte[m] : (werte[m - 1] + werte[m]) / 2;
}

}  // namespace benchhilfe
