// Path text: any path made absolute walks up to the root and ends there.
#include <gtest/gtest.h>

#include "dateizugang/pfade.h"
#include "tests/tabelle.h"

namespace {

// Checks that dateizugang::absolut resolves an input against the base /basis/ort, and that
// repeated dateizugang::eltern calls walk up to "/" one component at a time. Rows cover the empty
// path and ".", "..", which stops at the root, doubled slashes, and names that only begin with
// dots.
struct Weg {
    const char* name;
    const char* eingabe;
    const char* absolut;  // against the base /basis/ort, worked out by hand
};
void PrintTo(const Weg& w, std::ostream* os) { *os << w.name; }

class WegNachOben : public ::testing::TestWithParam<Weg> {};

TEST_P(WegNachOben, EndetSpaetestensAnDerWurzel) {
    const QString a = dateizugang::absolut(QString::fromUtf8(GetParam().eingabe), QStringLiteral("/basis/ort"));
    EXPECT_EQ(a, QString::fromUtf8(GetParam().absolut));
    QString p = a;
    int schritte = 0;
    // The cap of 100 turns an eltern that never reaches "/" into a failed check rather than a hung
    // test.
    while (p != QLatin1String("/") && schritte < 100) {
        p = dateizugang::eltern(p);
        ++schritte;
    }
    EXPECT_EQ(p, QStringLiteral("/"));
    // Example: "/basis/ort/a/b" has four slashes, so it takes four steps. "/" has one slash but
    // needs zero steps, hence the special case.
    EXPECT_EQ(schritte, a == QLatin1String("/") ? 0 : static_cast<int>(a.count(QLatin1Char('/'))));
}

INSTANTIATE_TEST_SUITE_P(
    Pfade, WegNachOben,
    ::testing::Values(Weg{"leer", "", "/basis/ort"}, Weg{"Punkt", ".", "/basis/ort"},
                      Weg{"relativ", "a/b", "/basis/ort/a/b"},
                      Weg{"hinauf relativ", "../../..", "/"},
                      Weg{"weit hinauf relativ", "../../../../x", "/x"},
                      Weg{"hinauf absolut", "/a/../..", "/"},
                      Weg{"doppelte Striche", "//x//y/", "/x/y"},
                      Weg{"Wurzel", "/", "/"}, Weg{"absolut", "/a/./b/../c", "/a/c"},
                      // Names that only begin with two dots are names.
                      Weg{"Punktname an der Wurzel", "/..foo/x.bmp", "/..foo/x.bmp"},
                      Weg{"drei Punkte", "/...", "/..."},
                      Weg{"Punktname ueber der Wurzel", "/../..foo", "/..foo"}),
    tabelle::NachName{});

}  // namespace
