/*
 * Separates scanned codes from typing by timing alone. key() gathers consecutive digits into one
 * run, restarting it after a pause above maxGapMs or when the clock went back, and enter() returns
 * that run only when Enter follows quickly and the run is long enough. Any other key that is not a
 * modifier drops the run.
 */
#include "stations/ScannerBurst.h"

#include <QtGlobal>
#include <qnamespace.h>

namespace stations {

namespace {

bool ehModificador(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_NumLock:
        return true;
    default:
        return false;
    }
}

bool ehAlgarismo(const QString &text)
{
    return text.size() == 1 && text.at(0) >= QLatin1Char('0') && text.at(0) <= QLatin1Char('9');
}

} // namespace

ScannerBurst::ScannerBurst(int minDigits, int maxGapMs)
    : m_minDigits(minDigits)
    , m_maxGapMs(maxGapMs)
{
}

bool ScannerBurst::key(int key, const QString &text, qint64 msecs)
{
    // A scanner may press Shift around its characters; that breaks nothing.
    if (ehModificador(key))
        return false;
    if (!ehAlgarismo(text)) {
        reset();
        return false;
    }
    // With maxGapMs 30 and the last key at 1000, a key at 1030 extends the run, while one at 1031
    // starts a new one.
    const bool novaSequencia = m_digits.isEmpty() || msecs - m_last > m_maxGapMs || msecs < m_last;
    if (novaSequencia)
        m_digits.clear();
    m_digits += text;
    m_last = msecs;
    return novaSequencia;
}

QString ScannerBurst::enter(qint64 msecs)
{
    const QString digits = m_digits;
    const bool rapida = m_maxGapMs > 0 && msecs >= m_last && msecs - m_last <= m_maxGapMs;
    reset();
    return rapida && digits.size() >= m_minDigits ? digits : QString();
}

void ScannerBurst::reset()
{
    m_digits.clear();
    m_last = 0;
}

} // namespace stations
