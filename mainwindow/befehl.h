#pragma once

// The seven commands, one per button cmd(0) to cmd(6), in button order.
enum class Befehl {
    Neustart = 0,
    VerkleinernHalb = 1,
    VerkleinernZehntel = 2,
    Restart = 3,
    Anhalten = 4,
    Speichern = 5,
    ProgEnde = 6,
};
