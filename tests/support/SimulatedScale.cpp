/*
 * Poses as a serial scale on a pseudo-terminal: the program opens a symbolic link in a temporary
 * folder that points at the slave end, while this object reads and writes the master end from the
 * Qt event loop. Each ENQ byte from the program is counted and answered with the next scripted
 * answer, and a timer can push lines on its own; both lists repeat their last entry once only one
 * is left. The HangUp entry closes both ends instead of sending bytes.
 */
#include "support/SimulatedScale.h"

#include <QFile>
#include <QSocketNotifier>

#include <cerrno>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

const QByteArray SimulatedScale::HangUp = QByteArrayLiteral("<hang up>");

SimulatedScale::SimulatedScale()
{
    // Raw from the start: a line sent before the program opens the port is
    // neither echoed back nor edited.
    termios raw{};
    cfmakeraw(&raw);
    char name[256] = {};
    if (openpty(&m_master, &m_slave, name, &raw, nullptr) != 0)
        qFatal("openpty failed: %s", strerror(errno));
    m_portName = m_folder.filePath(QStringLiteral("scale"));
    if (!m_folder.isValid() || !QFile::link(QString::fromLocal8Bit(name), m_portName))
        qFatal("cannot link %s to %s", name, qPrintable(m_portName));
    // Non-blocking, so that a read or write on the master never stalls the event loop.
    fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
    m_notifier = new QSocketNotifier(m_master, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SimulatedScale::onReadable);
    connect(&m_streamTimer, &QTimer::timeout, this, &SimulatedScale::onStreamTick);
}

SimulatedScale::~SimulatedScale()
{
    hangUp();
    if (m_slave >= 0)
        ::close(m_slave);
}

void SimulatedScale::answerEnquiries(const QList<QByteArray> &answers)
{
    m_answers = answers;
}

void SimulatedScale::stream(const QList<QByteArray> &lines, int intervalMs)
{
    m_lines = lines;
    m_streamTimer.start(intervalMs);
}

void SimulatedScale::send(const QByteArray &bytes)
{
    if (m_master < 0)
        return;
    qsizetype written = 0;
    while (written < bytes.size()) {
        // A write may be partial, so the loop goes on from where the last one stopped.
        const ssize_t n = ::write(m_master, bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0 && errno == EAGAIN)
            return; // nobody reads the port: a real scale's bytes would be lost too
        if (n <= 0)
            qFatal("the simulated scale could not write: %s", strerror(errno));
        written += n;
    }
}

void SimulatedScale::hangUp()
{
    m_streamTimer.stop();
    if (m_master < 0)
        return;
    // Perhaps from inside the notifier's own signal.
    m_notifier->setEnabled(false);
    m_notifier->deleteLater();
    m_notifier = nullptr;
    ::close(m_master);
    m_master = -1;
    // Without its own open end the slave sees the hang-up at once.
    if (m_slave >= 0) {
        ::close(m_slave);
        m_slave = -1;
    }
}

QByteArray SimulatedScale::toledoFrame(const QByteArray &content)
{
    return '\x02' + content + '\x03';
}

void SimulatedScale::onReadable()
{
    char buffer[256];
    const ssize_t n = ::read(m_master, buffer, sizeof buffer);
    // Any error other than EAGAIN or EINTR turns the notifier off, so a closed peer does not wake
    // the loop over and over.
    if (n < 0 && errno != EAGAIN && errno != EINTR)
        m_notifier->setEnabled(false); // the other side is gone for good
    if (n <= 0)
        return;
    for (ssize_t i = 0; i < n; ++i) {
        if (buffer[i] != '\x05')
            continue;
        ++m_enquiries;
        if (m_answers.isEmpty())
            continue;
        // With answers A and B, the first enquiry gets A and each later one B.
        play(m_answers.size() > 1 ? m_answers.takeFirst() : m_answers.first());
        // The answer may have hung up, which closed the master: the rest of the buffer is dropped.
        if (m_master < 0)
            return;
    }
}

void SimulatedScale::onStreamTick()
{
    if (m_lines.isEmpty())
        return;
    play(m_lines.size() > 1 ? m_lines.takeFirst() : m_lines.first());
}

void SimulatedScale::play(const QByteArray &bytes)
{
    if (bytes == HangUp)
        hangUp();
    else
        send(bytes);
}
