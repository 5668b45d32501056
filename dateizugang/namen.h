#pragma once
#include <QByteArray>
#include <QString>
#include <string>

// File names on Linux are bytes, not text. The dialog shows them as text and
// must still find the very file again, so names that are not UTF-8 travel as
// text with each stray byte kept as a lone low surrogate, and go back to the
// same bytes when the file is opened or written.
namespace namen {

// Strict UTF-8: a well-formed sequence (no overlong form, no encoded
// surrogate, nothing above U+10FFFF) gives its character, four-byte ones a
// surrogate pair. Every other byte x becomes the single unit U+DC00 + x.
// Which bytes of a broken sequence: the first byte is escaped and decoding
// resumes at the next one. The rest of the sequence's maximal subpart is
// continuation bytes, which start nothing, so each of them is escaped on its
// own and decoding picks up again at the first byte that broke the sequence
// ("E2 82 41" gives U+DCE2 U+DC82 'A'). For valid UTF-8 the result equals
// QString::fromUtf8.
QString ausBytes(const QByteArray& b);

// The inverse of ausBytes: a lone U+DC80..U+DCFF (not the second half of a
// surrogate pair) becomes its byte again, everything else is written as
// UTF-8. Any other lone surrogate, which ausBytes never gives, becomes
// U+FFFD (EF BF BD).
QByteArray zuBytes(const QString& s);
// The same, as the protocol with the helper carries them.
std::string zuStdString(const QString& s);

// The name as a label or list shows it: every lone U+DC80..U+DCFF is shown
// as the replacement character U+FFFD, a control character U+0000..U+001F
// as its picture U+2400..U+241F, DEL as U+2421, the C1 controls and the
// line and paragraph separators as U+2424; everything else as it is.
QString anzeige(const QString& s);

}  // namespace namen
