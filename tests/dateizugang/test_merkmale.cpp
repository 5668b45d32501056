// What a replaced file had is read from the file that was checked, never
// from whatever its name leads to by then.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "dateizugang/helfer/merkmale.h"
#include "tests/dateizugang/tempordner.h"
#include "tests/tabelle.h"

namespace {

using helfer::Merkmale;
namespace fs = std::filesystem;

struct Fall {
    const char* name;
    const char* danach;  // what takes the checked file's name before it is read: "", "datei", "link"
    int erwartet;        // the errno lesen gives
};

class AlteMerkmale : public ::testing::TestWithParam<Fall>, protected hilfe::Tempordner {
protected:
    // A file with mode and a user attribute of its own.
    std::string anlegen(const char* name, mode_t modus, const std::string& wert) {
        const std::string p = Tempordner::anlegen(name, "x");
        EXPECT_EQ(::chmod(p.c_str(), modus), 0);
        if (::setxattr(p.c_str(), "user.herkunft", wert.data(), wert.size(), 0) != 0) m_ohneMerkmale = true;
        return p;
    }
    bool m_ohneMerkmale = false;
};

TEST_P(AlteMerkmale, KommenVonDerGeprueftenDatei) {
    const Fall& f = GetParam();
    const std::string ziel = anlegen("bild.bmp", 0640, "alt");
    if (m_ohneMerkmale) GTEST_SKIP() << "the file system takes no user attributes";
    struct stat geprueft {};
    ASSERT_EQ(::lstat(ziel.c_str(), &geprueft), 0);
    halten("bild.bmp");
    const std::string anders = anlegen("anders.bmp", 0666, "fremd");
    if (std::string(f.danach) == "datei") fs::rename(anders, ziel);
    if (std::string(f.danach) == "link") {
        fs::remove(ziel);
        fs::create_symlink(anders, ziel);
    }

    int nummer = -1;
    const std::optional<Merkmale> m = Merkmale::lesen(m_fd.fd(), "bild.bmp", geprueft, nummer);
    EXPECT_EQ(nummer, f.erwartet) << std::strerror(nummer);
    ASSERT_EQ(m.has_value(), f.erwartet == 0);
    if (!m) return;
    const std::string neu = m_ordner / "neu.bmp";
    const int fd = ::open(neu.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(m->geben(fd));
    ::close(fd);
    struct stat s {};
    ASSERT_EQ(::lstat(neu.c_str(), &s), 0);
    EXPECT_EQ(s.st_mode & 07777, 0640u);
    char wert[16] = {};
    EXPECT_EQ(::getxattr(neu.c_str(), "user.herkunft", wert, sizeof wert), 3) << std::strerror(errno);
    EXPECT_STREQ(wert, "alt");
}

const Fall faelle[] = {
    {"the file checked", "", 0},
    {"another file under its name", "datei", ESTALE},
    {"a link under its name", "link", ESTALE},
};

INSTANTIATE_TEST_SUITE_P(Faelle, AlteMerkmale, ::testing::ValuesIn(faelle), tabelle::NachName{});

}  // namespace
