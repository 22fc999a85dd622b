#include "support/GaleraNodes.h"

#include "PrivateCluster.h"

#include <QProcess>

namespace galera {

QString clusterDir()
{
    return qEnvironmentVariable("ORDEM_TEST_GALERA_DIR");
}

unsigned nodePort(int node)
{
    return stationload::PrivateCluster(clusterDir()).port(node);
}

QString sql(int node, const QString &statement)
{
    QProcess client;
    client.start(QStringLiteral("bash"), {QStringLiteral(ORDEM_SOURCE_DIR "/scripts/galera.sh"), QStringLiteral("sql"),
                                          clusterDir(), QString::number(node), QStringLiteral("-N"),
                                          QStringLiteral("-B"), QStringLiteral("-e"), statement});
    if (!client.waitForFinished(60000) || client.exitCode() != 0)
        qFatal("galera.sh sql failed: %s", client.readAllStandardError().constData());
    return QString::fromUtf8(client.readAllStandardOutput()).trimmed().replace(QLatin1Char('\t'), QLatin1Char(' '));
}

} // namespace galera
