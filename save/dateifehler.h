#pragma once
#include <QString>

#include "dateizugang/zugang.h"

// Every file error the user sees, in German: the file access says what
// happened as codes, and here it is put in words.

// Why writing a file failed, from the system's error number (errno; 0 when
// none was given).
QString schreibFehlerText(int nummer);

// Why a place could not be opened.
QString oeffnenFehlerText(const dateizugang::Ursache& f);

// Why the picture is not saved (empty when it is), after the path in the
// message.
QString speicherFehlerText(const dateizugang::Speicherung& s);
