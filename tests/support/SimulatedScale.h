#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>

class QSocketNotifier;

// A serial scale on a pseudo-terminal, with no hardware: the program opens
// portName() as its serial port and the test plays the scale on the other
// side. A Toledo scale answers each ENQ with the next of its answers (the
// last one repeats); a continuous balance streams its lines on a timer.
class SimulatedScale : public QObject
{
    Q_OBJECT

public:
    SimulatedScale();
    ~SimulatedScale() override;

    // The port the program opens: a name of this scale's own, linked to its
    // pseudo-terminal. /dev/pts/N numbers come back for the next scale, and
    // the program remembers what each port's pan held for its whole run.
    QString portName() const { return m_portName; }

    // Answers the ENQs to come, one answer each, the last repeated; an
    // empty list leaves them unanswered.
    void answerEnquiries(const QList<QByteArray> &answers);
    // Writes one line after another, `intervalMs` apart, the last repeated.
    void stream(const QList<QByteArray> &lines, int intervalMs);
    // Writes the bytes now.
    void send(const QByteArray &bytes);
    // Closes the scale's side, as when the cable is pulled: the program's
    // port fails.
    void hangUp();

    int enquiries() const { return m_enquiries; }

    // In place of an answer or a line: hang up at that point.
    static const QByteArray HangUp;

    // A Toledo frame: STX, the content, ETX.
    static QByteArray toledoFrame(const QByteArray &content);

private:
    void onReadable();
    void onStreamTick();
    void play(const QByteArray &bytes);

    int m_master = -1;
    int m_slave = -1; // kept open so that the pair outlives the program's closing
    QTemporaryDir m_folder; // holds the link named portName()
    QString m_portName;
    QSocketNotifier *m_notifier = nullptr;
    QList<QByteArray> m_answers;
    QList<QByteArray> m_lines;
    QTimer m_streamTimer;
    int m_enquiries = 0;
};
