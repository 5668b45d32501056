// Two instances of the program save one file at the same moment, under the
// same name; it has a second one, so both write into the file itself. It
// then holds one picture whole, never parts of both, on the local disk and
// on shares that have only one kind of lock. Each instance is played here by
// a thread that speaks to a real file helper of its own. (Under two names of
// one file a FUSE file system may show the kernel two files, whose locks
// then do not meet: that is the share's to know, not the program's.)
#include <QFile>
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "dateizugang/dateisenden.h"
#include "dateizugang/protokoll/protokoll.h"
#include "tests/dateizugang/fusefs.h"
#include "tests/dateizugang/hilfe.h"
#include "tests/tabelle.h"

namespace {

using protokoll::Grund;

// How a save ended: Fertig, or the Fehler's reason; "" where the helper said
// neither.
struct Ende {
    bool fertig = false;
    Grund grund = Grund::keiner;
    int nummer = 0;
    std::string gesehen;  // the kinds of message, in order
};

// Starts the helper, asks it to write bild (its bytes) to ziel and answers
// Bereit with Umbenennen, as the program does, until the final reply.
Ende speichern(const std::string& helfer, const std::string& ziel, const std::string& bytes, const std::string& zwischen) {
    Ende ende;
    int hin[2], her[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, hin) != 0 || ::pipe2(her, O_CLOEXEC) != 0) return ende;
    posix_spawn_file_actions_t aktionen;
    ::posix_spawn_file_actions_init(&aktionen);
    ::posix_spawn_file_actions_adddup2(&aktionen, hin[1], 0);
    ::posix_spawn_file_actions_adddup2(&aktionen, her[1], 1);
    char* argv[] = {const_cast<char*>(helfer.c_str()), nullptr};
    pid_t pid = -1;
    const int r = ::posix_spawn(&pid, argv[0], &aktionen, nullptr, argv, environ);
    ::posix_spawn_file_actions_destroy(&aktionen);
    ::close(hin[1]);
    ::close(her[1]);
    const int bild = ::memfd_create("bild", MFD_CLOEXEC);
    std::string raus = protokoll::verpacken(protokoll::Hallo{std::string(protokoll::baukennung())});
    const std::string anfrage = protokoll::verpacken(protokoll::Schreiben{ziel, zwischen, {}, {}});
    if (r == 0 && bild >= 0 && ::write(bild, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) &&
        ::write(hin[0], raus.data(), raus.size()) == static_cast<ssize_t>(raus.size()) &&
        dateizugang::mitDateiSenden(hin[0], anfrage.data(), anfrage.size(), bild, 0) ==
            static_cast<ssize_t>(anfrage.size())) {
        protokoll::Leser leser;
        char puffer[4096];
        for (bool weiter = true; weiter;) {
            pollfd p{her[0], POLLIN, 0};
            const ssize_t n = ::poll(&p, 1, 30000) > 0 ? ::read(her[0], puffer, sizeof puffer) : -1;
            if (n <= 0) break;
            leser.dazu(puffer, static_cast<std::size_t>(n));
            while (auto m = leser.naechste()) {
                ende.gesehen += std::to_string(m->index()) + " ";
                if (std::holds_alternative<protokoll::Bereit>(*m)) {
                    const std::string um = protokoll::verpacken(protokoll::Umbenennen{});
                    if (::write(hin[0], um.data(), um.size()) != static_cast<ssize_t>(um.size())) weiter = false;
                } else if (const auto* f = std::get_if<protokoll::Fehler>(&*m)) {
                    ende.grund = f->grund;
                    ende.nummer = f->nummer;
                    weiter = false;
                } else if (std::holds_alternative<protokoll::Fertig>(*m)) {
                    ende.fertig = true;
                    weiter = false;
                }
            }
        }
    }
    if (bild >= 0) ::close(bild);
    ::close(hin[0]);
    ::close(her[0]);
    int status = 0;
    if (pid > 0) ::waitpid(pid, &status, 0);
    return ende;
}

enum class Platte { lokal, nurFlock, nurFcntl };
struct Fall {
    const char* name;
    Platte platte;
};

class ZweiProgramme : public ::testing::TestWithParam<Fall>, protected hilfe::Testordner {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_tmp.isValid());
        if (GetParam().platte != Platte::lokal) {
            if (::geteuid() != 0) GTEST_SKIP() << "needs root to mount a FUSE file system";
            m_fuse.emplace(GetParam().platte == Platte::nurFlock ? hilfe::FuseOrdner::Sperren::nurFlock
                                                                 : hilfe::FuseOrdner::Sperren::nurFcntl);
            ASSERT_TRUE(m_fuse->bereit()) << m_fuse->fehler().toStdString();
        }
    }
    std::string pfad(const QString& name) const {
        return QFile::encodeName(m_fuse ? m_fuse->mountpunkt(name) : ort(name)).toStdString();
    }

    std::optional<hilfe::FuseOrdner> m_fuse;
    const std::string m_helfer = QFile::encodeName(hilfe::umgebung(m_tmp.path()).helfer.first()).toStdString();
};

TEST_P(ZweiProgramme, MischenNieEineDatei) {
    // Six parts each, so that two writers without a lock interleave.
    const std::size_t groesse = 6u << 20;
    const std::string a(groesse, 'a'), b(groesse, 'b');
    for (int runde = 0; runde < 3; ++runde) {
        const std::string ziel = pfad(QStringLiteral("bild.bmp")), zweit = pfad(QStringLiteral("zweit.bmp"));
        ::unlink(ziel.c_str());
        ::unlink(zweit.c_str());
        { QFile f(QFile::decodeName(ziel.c_str())); ASSERT_TRUE(f.open(QIODevice::WriteOnly)); f.write("alt"); }
        ASSERT_EQ(::link(ziel.c_str(), zweit.c_str()), 0) << std::strerror(errno);

        std::atomic<int> start{0};
        Ende ea, eb;
        std::thread ta([&] {
            ++start;
            while (start < 2) {
            }
            ea = speichern(m_helfer, ziel, a, ".varnoth-000000000000000a.tmp");
        });
        std::thread tb([&] {
            ++start;
            while (start < 2) {
            }
            eb = speichern(m_helfer, ziel, b, ".varnoth-000000000000000b.tmp");
        });
        ta.join();
        tb.join();

        QFile f(QFile::decodeName(ziel.c_str()));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray da = f.readAll();
        const bool ganzA = da == QByteArray::fromStdString(a), ganzB = da == QByteArray::fromStdString(b);
        EXPECT_TRUE(ganzA || ganzB) << "round " << runde << ": " << da.size() << " bytes, " << da.count('a')
                                    << " of a, " << da.count('b') << " of b";
        // Each was saved, or told the file was held; one was saved.
        for (const Ende* e : {&ea, &eb}) {
            EXPECT_TRUE(e->fertig || e->grund == Grund::gesperrt)
                << "round " << runde << ": grund " << static_cast<int>(e->grund) << ", nummer " << e->nummer
                << ", kinds " << e->gesehen;
        }
        EXPECT_TRUE(ea.fertig || eb.fertig) << "round " << runde;
        // The one saved last is the one the file holds.
        if (ea.fertig != eb.fertig) {
            EXPECT_EQ(ganzA, ea.fertig) << "round " << runde;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Platten, ZweiProgramme,
                         ::testing::Values(Fall{"lokal", Platte::lokal}, Fall{"nur flock", Platte::nurFlock},
                                           Fall{"nur fcntl", Platte::nurFcntl}),
                         tabelle::NachName{});

}  // namespace
