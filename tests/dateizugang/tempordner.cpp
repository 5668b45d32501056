/*
 * Gives the helper's write tests a fresh folder under /tmp made by mkdtemp, a descriptor held open
 * on it, and small file helpers built on std::filesystem and fstream; the folder and everything in
 * it is removed at destruction.
 */
#include "tests/dateizugang/tempordner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <stdlib.h>
#include <vector>

namespace hilfe {

namespace fs = std::filesystem;

Tempordner::Tempordner() {
    // A writable array, since mkdtemp fills in the XXXXXX in place.
    char vorlage[] = "/tmp/varnoth-teile-XXXXXX";
    if (!::mkdtemp(vorlage)) ADD_FAILURE() << "mkdtemp";
    m_ordner = vorlage;
    // O_DIRECTORY refuses anything but a folder; O_CLOEXEC keeps the descriptor from child
    // processes.
    m_fd = protokoll::Datei(::open(vorlage, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    EXPECT_TRUE(m_fd) << vorlage;
}

Tempordner::~Tempordner() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code egal;
    fs::remove_all(m_ordner, egal);
}

std::string Tempordner::anlegen(const std::string& name, const std::string& text) const {
    const fs::path p = m_ordner / name;
    std::ofstream(p) << text;
    return p;
}

std::string Tempordner::inhalt(const std::string& name) const {
    std::ifstream ein(m_ordner / name);
    if (!ein) return "<fehlt>";
    std::stringstream s;
    s << ein.rdbuf();
    return s.str();
}

std::string Tempordner::namen() const {
    std::vector<std::string> n;
    for (const auto& e : fs::directory_iterator(m_ordner)) n.push_back(e.path().filename());
    std::sort(n.begin(), n.end());
    std::string text;
    // Space-separated, e.g. "a b".
    for (const std::string& name : n) text += (text.empty() ? "" : " ") + name;
    return text;
}

void Tempordner::halten(const std::string& name) {
    // Only the first call opens a file; later calls change nothing.
    if (!m_gehalten) m_gehalten = protokoll::Datei(::open((m_ordner / name).c_str(), O_RDONLY | O_CLOEXEC));
}

}  // namespace hilfe
