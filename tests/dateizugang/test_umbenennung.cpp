// The last look and the rename that puts a temporary file in the target's
// place, each way a file system allows: the calls a file system lacks are
// taken away, and a file is put in the target's place in the moment before
// a call.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "dateizugang/helfer/umbenennung.h"
#include "dateizugang/helfer/zwischendatei.h"
#include "tests/tabelle.h"

namespace {

using helfer::Umbenennung;
using helfer::Zwischendatei;
namespace fs = std::filesystem;

std::string inhalt(const fs::path& p) {
    std::ifstream ein(p);
    std::stringstream s;
    s << ein.rdbuf();
    return s.str();
}

void anlegen(const fs::path& p, const std::string& text) { std::ofstream(p) << text; }

struct Fall {
    const char* name;
    bool zielDa;             // the target exists when the picture is written
    unsigned ohneFlags;      // renameat2 refuses these flags (EINVAL)
    bool ohneLink;           // link refuses (EPERM)
    const char* davor;       // before the first call of this name, another file takes the target's place
    int erwartet;            // what ersetzen returns
    const char* aufrufe;     // the calls made, in order
    const char* zielInhalt;  // what the target holds afterwards
};

class Umbenennen : public ::testing::TestWithParam<Fall> {
protected:
    void SetUp() override {
        char vorlage[] = "/tmp/varnoth-umbenennen-XXXXXX";
        ASSERT_NE(::mkdtemp(vorlage), nullptr);
        m_ordner = vorlage;
        m_ziel = m_ordner / "bild.bmp";
    }
    void TearDown() override {
        if (m_gehalten >= 0) ::close(m_gehalten);
        fs::remove_all(m_ordner);
    }

    // Another file takes the target's place; the old one is held open, so
    // its inode number cannot go to the new one.
    void fremdeDatei() {
        if (m_gehalten < 0) m_gehalten = ::open(m_ziel.c_str(), O_RDONLY | O_CLOEXEC);
        fs::remove(m_ziel);
        anlegen(m_ziel, "fremd");
    }

    // The calls as a file system with what the row takes away, logged.
    Umbenennung::Aufrufe aufrufe(const Fall& f) {
        const auto eingreifen = [this, f](const char* aufruf) {
            m_log += m_log.empty() ? aufruf : std::string(" ") + aufruf;
            if (f.davor && std::string(f.davor) == aufruf && !m_eingegriffen) {
                m_eingegriffen = true;
                fremdeDatei();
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
            [=](const char* von, const char* nach) {
                eingreifen("link");
                if (f.ohneLink) {
                    errno = EPERM;
                    return -1;
                }
                return ::link(von, nach);
            },
            [=](const char* von, const char* nach) {
                eingreifen("rename");
                return ::rename(von, nach);
            },
        };
    }

    fs::path m_ordner, m_ziel;
    std::string m_log;
    bool m_eingegriffen = false;
    int m_gehalten = -1;
};

TEST_P(Umbenennen, ErsetztNurDieGepruefteDatei) {
    const Fall& f = GetParam();
    struct stat alt {};
    if (f.zielDa) {
        anlegen(m_ziel, "alt");
        ASSERT_EQ(::lstat(m_ziel.c_str(), &alt), 0);
    }
    int erhalten = -1;
    {
        Zwischendatei zwischen(m_ordner, ".varnoth-probe.tmp", 0644);
        ASSERT_EQ(zwischen.fehler(), 0);
        ASSERT_EQ(::write(zwischen.fd(), "neu", 3), 3);
        ASSERT_EQ(zwischen.schliessen(), 0);
        erhalten = Umbenennung(aufrufe(f)).ersetzen(zwischen, m_ziel, f.zielDa ? &alt : nullptr);
    }
    EXPECT_EQ(erhalten, f.erwartet) << std::strerror(erhalten);
    EXPECT_EQ(m_log, f.aufrufe);
    EXPECT_EQ(inhalt(m_ziel), f.zielInhalt);
    // Nothing is left beside the target: neither the temporary file nor
    // the old picture under its name.
    std::vector<std::string> namen;
    for (const auto& e : fs::directory_iterator(m_ordner)) namen.push_back(e.path().filename());
    EXPECT_EQ(namen, std::vector<std::string>{"bild.bmp"});
}

constexpr unsigned tausch = RENAME_EXCHANGE, ohneErsetzen = RENAME_NOREPLACE;

const Fall faelle[] = {
    {"swapped", true, 0, false, nullptr, 0, "tauschen", "neu"},
    {"no swap: plain rename", true, tausch, false, nullptr, 0, "tauschen rename", "neu"},
    {"replaced just before the swap: swapped back", true, 0, false, "tauschen", ESTALE, "tauschen tauschen", "fremd"},
    {"new", false, 0, false, nullptr, 0, "ohneErsetzen", "neu"},
    {"new, appeared just before", false, 0, false, "ohneErsetzen", ESTALE, "ohneErsetzen", "fremd"},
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
    anlegen(m_ziel, "alt");
    struct stat alt {};
    ASSERT_EQ(::lstat(m_ziel.c_str(), &alt), 0);
    fremdeDatei();
    const Fall nichts{"", true, 0, false, nullptr, 0, "", ""};
    Zwischendatei zwischen(m_ordner, ".varnoth-probe.tmp", 0644);
    ASSERT_EQ(zwischen.fehler(), 0);
    EXPECT_EQ(Umbenennung(aufrufe(nichts)).ersetzen(zwischen, m_ziel, &alt), ESTALE);
    const fs::path neu = m_ordner / "neu.bmp";
    anlegen(neu, "fremd");
    EXPECT_EQ(Umbenennung(aufrufe(nichts)).ersetzen(zwischen, neu, nullptr), ESTALE);
    EXPECT_EQ(m_log, "");
    EXPECT_EQ(inhalt(m_ziel), "fremd");
}

}  // namespace
