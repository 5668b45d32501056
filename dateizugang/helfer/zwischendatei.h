#pragma once
#include <functional>
#include <string>
#include <sys/types.h>

#include "dateizugang/protokoll/datei.h"

namespace helfer {

using protokoll::Datei;

// The temporary file a write makes beside its target: its name in the
// target's folder (held open by the caller for as long as this lives), its
// descriptor, and the note that lets a signal that ends the helper (the
// session ends, the terminal closes) take it along. It goes when the
// object goes, unless its name was given up (loslassen): to the target by
// the rename, or to someone else's file.
class Zwischendatei {
public:
    // Creates name in the folder ordner, never over anything there, with
    // the permission bits rechte; without a descriptor (fehler says why)
    // where it cannot.
    Zwischendatei(int ordner, const std::string& name, mode_t rechte);
    ~Zwischendatei();
    Zwischendatei(const Zwischendatei&) = delete;
    Zwischendatei& operator=(const Zwischendatei&) = delete;

    int fd() const { return m_datei.fd(); }
    int fehler() const { return m_fehler; }
    int ordner() const { return m_ordner; }
    const std::string& name() const { return m_name; }
    // 0 or the errno of the close; the file stays until the object goes.
    int schliessen() { return m_datei.schliessen(); }
    // aufruf (which moves the file away from its name) with the signals
    // below held back until, if it succeeded, the name is given up: what
    // stands at the name afterwards is not this file, and may be another's.
    // 0 or the errno of aufruf.
    int weggeben(const std::function<int()>& aufruf);
    // The name is no longer this file's: it is not removed.
    void loslassen();
    // It is again (swapped back after all).
    void zuruecknehmen();

    // SIGTERM, SIGINT and SIGHUP remove the file noted, if any, and end the
    // process.
    static void beiSignalAufraeumen();
    // name is one name, never a way elsewhere.
    static bool schlichterName(const std::string& name);

private:
    int m_ordner;
    std::string m_name;
    Datei m_datei;
    int m_fehler = 0;
    bool m_unser = false;
};

}  // namespace helfer
