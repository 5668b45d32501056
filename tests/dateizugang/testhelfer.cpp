// The file helper as tests need it: the real one, but a touch of a path can
// hang (until released), take its time, or end the process, as the files of
// a control folder say. Every touch is logged there. The folder is given
// with --steuer, or is "steuer" beside this program (when it stands in for
// the installed helper of a copied program).
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <grp.h>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "dateizugang/helfer/dienst.h"
#include "dateizugang/helfer/protokoll.h"
#include "dateizugang/helfer/start.h"

namespace {

bool gibt(const std::string& pfad) {
    struct stat s {};
    return ::stat(pfad.c_str(), &s) == 0;
}

bool trifft(const std::string& datei, const std::string& p) {
    std::ifstream ein(datei);
    std::string ort;
    while (std::getline(ein, ort)) {
        if (!ort.empty() && protokoll::liegtUnter(p, ort)) return true;
    }
    return false;
}

void protokollieren(const std::string& steuer, const std::string& zeile) {
    std::ofstream(steuer + "/aufrufe", std::ios::app) << zeile << '\n';
}

// The program has let go when its end of the input has closed.
bool verlassen() {
    pollfd p{0, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0;
}

// p is named in the file haengenZweites and has been touched before (the
// log already holds this touch).
bool zweitesMal(const std::string& steuer, const std::string& p) {
    std::ifstream namen(steuer + "/haengenZweites");
    std::string ort;
    bool genannt = false;
    while (std::getline(namen, ort)) genannt = genannt || ort == p;
    if (!genannt) return false;
    std::ifstream log(steuer + "/aufrufe");
    int mal = 0;
    while (std::getline(log, ort)) mal += ort == p;
    return mal >= 2;
}

// The n-th touch of a path holding teil, for each line "teil n" of the
// file sterbenBeim (the log already holds this touch).
bool sterbenBeim(const std::string& steuer, const std::string& p) {
    std::ifstream regeln(steuer + "/sterbenBeim");
    std::string teil;
    int n = 0;
    while (regeln >> teil >> n) {
        if (p.find(teil) == std::string::npos) continue;
        std::ifstream log(steuer + "/aufrufe");
        std::string zeile;
        int mal = 0;
        while (std::getline(log, zeile)) mal += zeile.find(teil) != std::string::npos && zeile.rfind("verlassen ", 0) != 0;
        if (mal == n) return true;
    }
    return false;
}

void beruehren(const std::string& steuer, const std::string& p) {
    protokollieren(steuer, p);
    if (sterbenBeim(steuer, p)) std::_Exit(3);
    std::ifstream langsam(steuer + "/langsam");
    int ms = 0;
    if (langsam >> ms && ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    if (trifft(steuer + "/sterben", p)) std::_Exit(3);
    // A file made while a touch is under way, as another program may.
    std::ifstream machen(steuer + "/anlegen");
    std::string ort, datei;
    while (machen >> ort >> datei) {
        if (protokoll::liegtUnter(p, ort)) ::close(::open(datei.c_str(), O_WRONLY | O_CREAT, 0644));
    }
    // A temporary file of a write hangs once it has been written to.
    std::ifstream muster(steuer + "/haengenMuster");
    std::string teil;
    const bool alsZwischendatei = muster >> teil && p.find(teil) != std::string::npos && gibt(p);
    if (!alsZwischendatei && !trifft(steuer + "/haengen", p) && !zweitesMal(steuer, p)) return;
    bool gemeldet = false;
    while (gibt(steuer) && !gibt(steuer + "/frei")) {
        if (!gemeldet && verlassen()) {
            protokollieren(steuer, "verlassen " + p);
            gemeldet = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

std::string nebenMir() {
    char pfad[4096];
    const ssize_t n = ::readlink("/proc/self/exe", pfad, sizeof pfad - 1);
    if (n <= 0) return "steuer";
    return protokoll::eltern(std::string(pfad, static_cast<std::size_t>(n))) + "/steuer";
}

}  // namespace

int main(int argc, char** argv) {
    helfer::vorbereiten();
    const std::string steuer = argc >= 3 && std::string(argv[1]) == "--steuer" ? argv[2] : nebenMir();
    // Started by root, it can be an ordinary user, as the control folder says.
    uid_t nutzer = 0;
    if (::geteuid() == 0 && std::ifstream(steuer + "/nutzer") >> nutzer && nutzer != 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(nutzer) != 0 || ::setuid(nutzer) != 0) return 4;
    }
    protokollieren(steuer, "start");
    // A helper of another build, when the control folder says so.
    std::string kennung(protokoll::baukennung());
    std::ifstream(steuer + "/kennung") >> kennung;
    helfer::Dienst(0, 1, [&steuer](const std::string& p) { beruehren(steuer, p); }, kennung).laufen();
    return 0;
}
