// The last look and the rename that puts a temporary file in the target's
// place, each way a file system allows: the calls a file system lacks are
// taken away, a file is put in the target's place (or the temporary file
// goes) in the moment before a call, and a signal comes right after one.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "dateizugang/helfer/umbenennung.h"
#include "dateizugang/helfer/zwischendatei.h"
#include "tests/dateizugang/tempordner.h"
#include "tests/tabelle.h"

namespace {

using helfer::Umbenennung;
using helfer::Zwischendatei;

constexpr char ziel[] = "bild.bmp";
constexpr char zwischenName[] = ".varnoth-probe.tmp";

struct Fall {
    const char* name;
    bool zielDa;             // the target exists when the picture is written
    unsigned ohneFlags;      // renameat2 refuses these flags (EINVAL)
    bool ohneLink;           // linkat refuses (EPERM)
    const char* davor;       // before the first call of this name, ...
    int erwartet;            // what ersetzen returns
    const char* aufrufe;     // the calls made, in order
    const char* zielInhalt;  // what the target holds afterwards
    bool zwischenWeg = false;  // ... the temporary file goes (else another file takes the target's place)
};
void PrintTo(const Fall& f, std::ostream* os) { *os << f.name; }

class Umbenennen : public ::testing::TestWithParam<Fall>, protected hilfe::Tempordner {
protected:
    // Another file takes the target's place; the old one is held open, so
    // its inode number cannot go to the new one.
    void fremdeDatei() {
        halten(ziel);
        ::unlink((m_ordner / ziel).c_str());
        anlegen(ziel, "fremd");
    }

    // The calls as a file system with what the row takes away, logged.
    Umbenennung::Aufrufe aufrufe(const Fall& f) {
        const auto eingreifen = [this, f](const char* aufruf) {
            m_log += m_log.empty() ? aufruf : std::string(" ") + aufruf;
            if (f.davor && std::string(f.davor) == aufruf && !m_eingegriffen) {
                m_eingegriffen = true;
                if (f.zwischenWeg) ::unlink((m_ordner / zwischenName).c_str());
                else fremdeDatei();
            }
        };
        return {
            [=, this](int a, const char* von, int b, const char* nach, unsigned flags) {
                eingreifen(flags == RENAME_EXCHANGE ? "tauschen" : "ohneErsetzen");
                if (flags & f.ohneFlags) {
                    errno = EINVAL;
                    return -1;
                }
                return ::renameat2(a, von, b, nach, flags);
            },
            [=](int a, const char* von, int b, const char* nach, int flags) {
                eingreifen("link");
                if (f.ohneLink) {
                    errno = EPERM;
                    return -1;
                }
                return ::linkat(a, von, b, nach, flags);
            },
            [=](int a, const char* von, int b, const char* nach) {
                eingreifen("rename");
                return ::renameat(a, von, b, nach);
            },
        };
    }

    std::string m_log;
    bool m_eingegriffen = false;
};

TEST_P(Umbenennen, ErsetztNurDieGepruefteDatei) {
    const Fall& f = GetParam();
    struct stat alt {};
    if (f.zielDa) {
        anlegen(ziel, "alt");
        ASSERT_EQ(::lstat((m_ordner / ziel).c_str(), &alt), 0);
    }
    int erhalten = -1;
    {
        Zwischendatei zwischen(m_fd.fd(), zwischenName, 0644);
        ASSERT_EQ(zwischen.fehler(), 0);
        ASSERT_EQ(::write(zwischen.fd(), "neu", 3), 3);
        ASSERT_EQ(zwischen.schliessen(), 0);
        erhalten = Umbenennung(aufrufe(f)).ersetzen(zwischen, ziel, f.zielDa ? &alt : nullptr);
    }
    EXPECT_EQ(erhalten, f.erwartet) << std::strerror(erhalten);
    EXPECT_EQ(m_log, f.aufrufe);
    EXPECT_EQ(inhalt(ziel), f.zielInhalt);
    // Nothing is left beside the target: neither the temporary file nor
    // the old picture under its name.
    EXPECT_EQ(namen(), std::string(f.zielInhalt) == "<fehlt>" ? "" : ziel);
}

constexpr unsigned tausch = RENAME_EXCHANGE, ohneErsetzen = RENAME_NOREPLACE;

const Fall faelle[] = {
    {"swapped", true, 0, false, nullptr, 0, "tauschen", "neu"},
    {"no swap: plain rename", true, tausch, false, nullptr, 0, "tauschen rename", "neu"},
    {"replaced just before the swap: swapped back", true, 0, false, "tauschen", ESTALE, "tauschen tauschen", "fremd"},
    // A swap the file system knows but that fails is no reason for a
    // plain rename, which would replace whatever stands there.
    {"swap fails: no plain rename", true, 0, false, "tauschen", ENOENT, "tauschen", "alt", true},
    {"new", false, 0, false, nullptr, 0, "ohneErsetzen", "neu"},
    {"new, appeared just before", false, 0, false, "ohneErsetzen", ESTALE, "ohneErsetzen", "fremd"},
    {"new, rename fails: no second name", false, 0, false, "ohneErsetzen", ENOENT, "ohneErsetzen", "<fehlt>",
     true},
    {"new without noreplace: link", false, ohneErsetzen, false, nullptr, 0, "ohneErsetzen link", "neu"},
    {"new without noreplace, appeared just before the link", false, ohneErsetzen, false, "link", ESTALE,
     "ohneErsetzen link", "fremd"},
    {"new without noreplace nor links: plain rename", false, ohneErsetzen, true, nullptr, 0,
     "ohneErsetzen link rename", "neu"},
};

INSTANTIATE_TEST_SUITE_P(Wege, Umbenennen, ::testing::ValuesIn(faelle), tabelle::NachName{});

// The last look comes before any call: a target that is no longer the file
// checked, or that appeared, is left as it is.
TEST_F(Umbenennen, LetzterBlickVorJedemAufruf) {
    anlegen(ziel, "alt");
    struct stat alt {};
    ASSERT_EQ(::lstat((m_ordner / ziel).c_str(), &alt), 0);
    fremdeDatei();
    const Fall nichts{"", true, 0, false, nullptr, 0, "", ""};
    Zwischendatei zwischen(m_fd.fd(), zwischenName, 0644);
    ASSERT_EQ(zwischen.fehler(), 0);
    EXPECT_EQ(Umbenennung(aufrufe(nichts)).ersetzen(zwischen, ziel, &alt), ESTALE);
    anlegen("neu.bmp", "fremd");
    EXPECT_EQ(Umbenennung(aufrufe(nichts)).ersetzen(zwischen, "neu.bmp", nullptr), ESTALE);
    EXPECT_EQ(m_log, "");
    EXPECT_EQ(inhalt(ziel), "fremd");
}

// A signal that ends the helper right after the swap takes nothing along:
// what stands at the temporary name then may be another's file, put at the
// target in the moment before the swap. In a child, as the signal ends it.
TEST_F(Umbenennen, SignalNachDemTauschNimmtNichtsMit) {
    anlegen(ziel, "alt");
    struct stat alt {};
    ASSERT_EQ(::lstat((m_ordner / ziel).c_str(), &alt), 0);
    const pid_t kind = ::fork();
    ASSERT_GE(kind, 0);
    if (kind == 0) {
        // Whatever the test's runner holds back, the signal comes.
        sigset_t signale;
        ::sigemptyset(&signale);
        ::sigaddset(&signale, SIGTERM);
        ::pthread_sigmask(SIG_UNBLOCK, &signale, nullptr);
        Zwischendatei::beiSignalAufraeumen();
        Zwischendatei zwischen(m_fd.fd(), zwischenName, 0644);
        if (zwischen.fehler() != 0 || ::write(zwischen.fd(), "neu", 3) != 3) ::_exit(2);
        Umbenennung::Aufrufe a = Umbenennung::system();
        a.renameat2 = [this](int o, const char* von, int o2, const char* nach, unsigned flags) {
            fremdeDatei();
            const int r = ::renameat2(o, von, o2, nach, flags);
            ::raise(SIGTERM);
            return r;
        };
        Umbenennung(a).ersetzen(zwischen, ziel, &alt);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(kind, &status, 0), kind);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGTERM) << "status " << status;
    EXPECT_EQ(inhalt(ziel), "neu");
    EXPECT_EQ(inhalt(zwischenName), "fremd") << namen();
}

}  // namespace
