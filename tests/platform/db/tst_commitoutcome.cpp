#include "platform/db/CommitOutcome.h"
#include "platform/db/Error.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;
using Outcome = db::Error::Outcome;
using db::CommitPoint;

// Every error of the table of failed commits, at a COMMIT and at a write
// outside a transaction, reaches the operator as the server's promise
// stands: "Nada foi gravado" only where nothing was written, "não é possível
// saber" wherever the work may be written.
class TestCommitOutcome : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void eachFailureIsToldAsTheServerPromises_data()
    {
        QTest::addColumn<unsigned>("number");
        QTest::addColumn<int>("point");
        for (const db::CommitFailure &failure : db::commitFailures()) {
            for (const auto &[name, point] : {std::pair{"COMMIT", CommitPoint::Commit},
                                              std::pair{"write on its own", CommitPoint::Autocommit}})
                QTest::addRow("%u at a %s", failure.number, name) << failure.number << int(point);
        }
        // Numbers the table does not know: nothing is promised at a COMMIT,
        // and a write's own refusal came before its commit.
        QTest::addRow("1030 at a COMMIT") << 1030u << int(CommitPoint::Commit);
        QTest::addRow("1062 at a write on its own") << 1062u << int(CommitPoint::Autocommit);
    }

    void eachFailureIsToldAsTheServerPromises()
    {
        QFETCH(unsigned, number);
        QFETCH(int, point);
        const Outcome outcome = db::commitOutcome(number, CommitPoint(point));
        const QString told = db::Error(number, u"the server's text"_s, outcome, u"COMMIT"_s).userMessage();
        const bool nothingWritten = outcome == Outcome::Refused || outcome == Outcome::NotSent;
        QVERIFY2(outcome != Outcome::NoAnswer, qPrintable(told));
        QVERIFY2(told.contains(u"não é possível saber"_s) == !nothingWritten, qPrintable(told));
        if (nothingWritten)
            QVERIFY2(told.contains(u"Nada foi gravado"_s), qPrintable(told));
        else
            QVERIFY2(!told.contains(u"Nada foi gravado"_s), qPrintable(told));
    }

    // Where the table and the error's kinds meet: what breaks the link is
    // never promised as refused by the server.
    void aBrokenLinkIsNeverARefusal()
    {
        for (const db::CommitFailure &failure : db::commitFailures()) {
            if (db::Error::isConnectionLost(failure.number)) {
                QVERIFY2(failure.atCommit != Outcome::Refused, qPrintable(QString::number(failure.number)));
                QVERIFY2(failure.atAutocommit != Outcome::Refused, qPrintable(QString::number(failure.number)));
            }
            QVERIFY(qstrlen(failure.why) > 0);
        }
    }
};

QTEST_GUILESS_MAIN(TestCommitOutcome)
#include "tst_commitoutcome.moc"
