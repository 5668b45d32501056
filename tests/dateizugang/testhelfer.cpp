// The file helper as tests need it: the real one, but a touch of a path can
// hang (until released), take its time, end the process, or change what is
// at a path, as the files of a control folder say. Every touch is logged
// there as "<step> <path>". The folder is given with --steuer, or is
// "steuer" beside this program (when it stands in for the installed helper
// of a copied program).
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <grp.h>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#include "dateizugang/helfer/aufloeser.h"
#include "dateizugang/helfer/dienst.h"
#include "dateizugang/protokoll/protokoll.h"

namespace {

using helfer::Schritt;

// A step as the control files and the log name it.
const char* name(Schritt s) {
    switch (s) {
    case Schritt::weg: return "weg";
    case Schritt::ziel: return "ziel";
    case Schritt::zwischendatei: return "zwischendatei";
    case Schritt::teil: return "teil";
    case Schritt::schliessen: return "schliessen";
    case Schritt::pruefen: return "pruefen";
    case Schritt::sperren: return "sperren";
    case Schritt::umbenennen: return "umbenennen";
    case Schritt::anOrt: return "anOrt";
    case Schritt::entfernen: return "entfernen";
    }
    return "?";
}

bool gibt(const std::string& pfad) {
    struct stat s {};
    return ::stat(pfad.c_str(), &s) == 0;
}

bool trifft(const std::string& datei, const std::string& p) {
    std::ifstream ein(datei);
    std::string ort;
    while (std::getline(ein, ort)) {
        if (!ort.empty() && helfer::liegtUnter(p, ort)) return true;
    }
    return false;
}

void protokollieren(const std::string& steuer, const std::string& zeile) {
    std::ofstream(steuer + "/aufrufe", std::ios::app) << zeile << '\n';
}

// The touches logged so far, as step and path ("start" and "verlassen"
// lines are none).
std::vector<std::pair<std::string, std::string>> beruehrungen(const std::string& steuer) {
    std::vector<std::pair<std::string, std::string>> b;
    std::ifstream log(steuer + "/aufrufe");
    std::string zeile;
    while (std::getline(log, zeile)) {
        const std::size_t leer = zeile.find(' ');
        if (leer == std::string::npos || zeile.rfind("verlassen ", 0) == 0) continue;
        b.emplace_back(zeile.substr(0, leer), zeile.substr(leer + 1));
    }
    return b;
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
    int mal = 0;
    for (const auto& [schritt, pfad] : beruehrungen(steuer)) mal += pfad == p;
    return mal >= 2;
}

// This is the n-th touch at the step schritt, for a line "schritt [n]" (n
// 1 when left out) of the file sterbenBei (the log already holds it).
bool sterbenBei(const std::string& steuer, Schritt schritt) {
    std::ifstream regeln(steuer + "/sterbenBei");
    std::string zeile;
    while (std::getline(regeln, zeile)) {
        std::istringstream felder(zeile);
        std::string wann;
        int n = 1;
        if (!(felder >> wann) || wann != name(schritt)) continue;
        felder >> n;
        int mal = 0;
        for (const auto& b : beruehrungen(steuer)) mal += b.first == wann;
        if (mal == n) return true;
    }
    return false;
}

// For each line "schritt art pfad" of the file ersetzen whose step this is,
// what is at pfad goes and art takes its place: "datei" (an empty file),
// "fifo", "link" (to /dev/null), "hart:<file>" (another name of that file)
// or "weg" (nothing), as another program may do while the helper writes;
// or "tausch:<other>": pfad and other swap their names (two folders).
void ersetzen(const std::string& steuer, Schritt schritt) {
    std::ifstream regeln(steuer + "/ersetzen");
    std::string wann, art, pfad;
    while (regeln >> wann >> art && std::getline(regeln >> std::ws, pfad)) {
        if (wann != name(schritt)) continue;
        if (art.rfind("tausch:", 0) == 0) {
            if (::renameat2(AT_FDCWD, pfad.c_str(), AT_FDCWD, art.c_str() + 7, RENAME_EXCHANGE) != 0) std::_Exit(5);
            continue;
        }
        ::unlink(pfad.c_str());
        if (art == "datei") ::close(::open(pfad.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644));
        else if (art == "fifo") ::mkfifo(pfad.c_str(), 0644);
        else if (art == "link" && ::symlink("/dev/null", pfad.c_str()) != 0) std::_Exit(5);
        else if (art.rfind("hart:", 0) == 0 && ::link(art.c_str() + 5, pfad.c_str()) != 0) std::_Exit(5);
    }
}

void beruehren(const std::string& steuer, Schritt schritt, const std::string& p) {
    protokollieren(steuer, std::string(name(schritt)) + ' ' + p);
    if (sterbenBei(steuer, schritt)) std::_Exit(3);
    ersetzen(steuer, schritt);
    std::ifstream langsam(steuer + "/langsam");
    int ms = 0;
    if (langsam >> ms && ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    if (trifft(steuer + "/sterben", p)) std::_Exit(3);
    // A file made while a touch is under way, as another program may.
    std::ifstream machen(steuer + "/anlegen");
    std::string ort, datei;
    while (machen >> ort >> datei) {
        if (helfer::liegtUnter(p, ort)) ::close(::open(datei.c_str(), O_WRONLY | O_CREAT, 0644));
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
    return helfer::eltern(std::string(pfad, static_cast<std::size_t>(n))) + "/steuer";
}

}  // namespace

int main(int argc, char** argv) {
    helfer::Dienst::vorbereiten();
    const std::string steuer = argc >= 3 && std::string(argv[1]) == "--steuer" ? argv[2] : nebenMir();
    // Started by root, it can be an ordinary user, as the control folder says.
    uid_t nutzer = 0;
    if (::geteuid() == 0 && std::ifstream(steuer + "/nutzer") >> nutzer && nutzer != 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(nutzer) != 0 || ::setuid(nutzer) != 0) return 4;
    }
    protokollieren(steuer, "start");
    // A helper of another build, when the control folder says so.
    std::string bau(protokoll::baukennung());
    std::ifstream(steuer + "/bau") >> bau;
    helfer::Dienst(0, 1, [&steuer](Schritt s, const std::string& p) { beruehren(steuer, s, p); }, bau).laufen();
    return 0;
}
