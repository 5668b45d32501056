#include "control/anwendung.h"

namespace haupt_mod {

bool Anwendung::starten() {
    m_programm.Main();
    return !m_signale.angefordert();
}

}  // namespace haupt_mod
