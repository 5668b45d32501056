#pragma once
// The pieces of the helper's write are tested without Qt: their fixtures'
// temporary folder is this one.
#include <filesystem>
#include <string>

#include "dateizugang/protokoll/datei.h"

namespace hilfe {

// A fresh temporary folder of the test's own (m_ordner), held open (m_fd)
// as the helper holds a target's folder, and removed with all in it at the
// end. A fixture's base beside ::testing::Test.
class Tempordner {
protected:
    Tempordner();
    ~Tempordner();
    Tempordner(const Tempordner&) = delete;
    Tempordner& operator=(const Tempordner&) = delete;

    // The file name in the folder, holding text; its path.
    std::string anlegen(const std::string& name, const std::string& text) const;
    // What name holds, "<fehlt>" where there is nothing.
    std::string inhalt(const std::string& name) const;
    // The names in the folder, sorted.
    std::string namen() const;
    // Keeps the file at name open until the end, so that its inode number
    // cannot go to a file made after it is removed.
    void halten(const std::string& name);

    std::filesystem::path m_ordner;
    protokoll::Datei m_fd;

private:
    protokoll::Datei m_gehalten;
};

}  // namespace hilfe
