#pragma once

#include <QString>

namespace stations {

// Tells a bar-code scanner from a hand in the keys typed into a field. A
// scanner types a whole code, digits only, a few milliseconds per key, and
// ends it with Enter; no hand keeps that pace for a whole code. The station
// feeds it every key of its weight field with the time the key was pressed.
class ScannerBurst
{
public:
    // minDigits: the fewest digits of a code; maxGapMs: the longest pause
    // between two keys of a scan (0: nothing is ever a scan).
    ScannerBurst(int minDigits, int maxGapMs);

    // A key other than Enter, with the text it types and its time in
    // milliseconds. True when this key begins a new run of digits (the field
    // is still as it was before the run).
    bool key(int key, const QString &text, qint64 msecs);
    // Enter at msecs: the digits of the run it ends when they are a scan,
    // else empty. The run ends either way.
    QString enter(qint64 msecs);
    void reset();

private:
    int m_minDigits;
    int m_maxGapMs;
    QString m_digits;
    qint64 m_last = 0;
};

} // namespace stations
