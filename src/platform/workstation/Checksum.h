#pragma once

#include <QString>

namespace workstation {

// The SHA-256 of a file's content in lower-case hexadecimal; empty when the
// file cannot be read.
QString sha256OfFile(const QString &path);

// Whether a file's SHA-256 equals the expected one (hexadecimal, any case,
// blanks around it ignored). An empty expectation matches nothing.
bool matchesSha256(const QString &path, const QString &expected);

} // namespace workstation
