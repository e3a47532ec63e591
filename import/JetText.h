#pragma once

#include <QByteArray>
#include <QString>

// The text of a Jet 4 field as its bytes hold it: little-endian UTF-16, or
// the engine's compressed form of it (it begins with FF FE and keeps
// characters whose high byte is zero in one byte, a zero byte switching
// between the one-byte and the two-byte form). Surrogate pairs pass as they
// are stored, so characters beyond the basic plane (emoji, rare ideographs)
// survive, which the engine's own conversion to UCS-2 turns into "??".
namespace JetText {

QString decode(const char* bytes, qsizetype size);
inline QString decode(const QByteArray& bytes) { return decode(bytes.constData(), bytes.size()); }

} // namespace JetText
