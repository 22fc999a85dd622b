/*
 * Measures how far the server's clock is from this workstation's and compares the two UTC offsets.
 * verificaRelogio makes one query and times its round trip; avaliaRelogio judges the numbers and
 * reports the difference and the offsets as two lines, each ok or aviso.
 */
#include "shell/diagnostico/VerificaRelogio.h"

#include "platform/db/Connection.h"
#include "shell/diagnostico/Relatorio.h"

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <cstdlib>

namespace diagnostico {

namespace {

// More than this apart and an operator notices it on the steps' times.
constexpr qint64 DiferencaToleradaMs = 5000;

// Formats an offset in seconds: -10800 gives 180 minutes and "UTC-03:00", 19800 gives "UTC+05:30";
// zero shows as "UTC+00:00".
QString fuso(int segundos)
{
    const int minutos = std::abs(segundos) / 60;
    return QStringLiteral("UTC%1%2:%3")
        .arg(segundos < 0 ? QLatin1Char('-') : QLatin1Char('+'))
        .arg(minutos / 60, 2, 10, QLatin1Char('0'))
        .arg(minutos % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

void avaliaRelogio(Relatorio &relatorio, qint64 diferencaMs, int fusoDoServidor, int fusoDaEstacao)
{
    const QString area = QStringLiteral("Relógio");
    const QString medida
        = QStringLiteral("o do servidor está %1 s %2 do desta estação")
              .arg(QLocale().toString(std::abs(diferencaMs) / 1000.0, 'f', 1),
                  diferencaMs < 0 ? QStringLiteral("atrás") : QStringLiteral("à frente"));
    // Exactly 5000 ms apart is still ok; 5001 ms gives an aviso.
    if (std::abs(diferencaMs) > DiferencaToleradaMs)
        relatorio.aviso(area,
            medida
                + QStringLiteral(": os passos levam a hora do servidor, e os operadores veem "
                                 "horas que não batem com as suas"),
            QStringLiteral("acerte os relógios pela rede (NTP) no servidor e nesta estação"));
    else
        relatorio.ok(area, medida);
    const QString fusos
        = QStringLiteral("o servidor usa %1, esta estação %2").arg(fuso(fusoDoServidor), fuso(fusoDaEstacao));
    if (fusoDoServidor != fusoDaEstacao)
        relatorio.aviso(QStringLiteral("Fuso horário"), fusos,
            QStringLiteral("acerte o fuso horário do servidor (time_zone) ou o desta estação"));
    else
        relatorio.ok(QStringLiteral("Fuso horário"), fusos);
}

void verificaRelogio(Relatorio &relatorio, db::Connection &conexao)
{
    const qint64 antes = QDateTime::currentMSecsSinceEpoch();
    // The server returns its time in milliseconds since the epoch from NOW(3), and its offset as
    // the seconds between local NOW() and UTC.
    const db::ResultSet resposta = conexao.run(
        QStringLiteral("SELECT ROUND(UNIX_TIMESTAMP(NOW(3)) * 1000), TIMESTAMPDIFF(SECOND, UTC_TIMESTAMP(), NOW())"),
        db::Connection::StatementKind::Read);
    const qint64 depois = QDateTime::currentMSecsSinceEpoch();
    const db::Row &linha = resposta.rows.front();
    // The server read its clock about halfway through the round trip.
    const qint64 doServidor = linha[0].value_or(QString()).toLongLong();
    const int fusoDoServidor = linha[1].value_or(QString()).toInt();
    const int fusoDaEstacao = QDateTime::currentDateTime().offsetFromUtc();
    // Server time minus the round trip's midpoint: antes 1000, depois 1200 and a server time of
    // 1600 give +500 ms, server ahead.
    avaliaRelogio(relatorio, doServidor - (antes + depois) / 2, fusoDoServidor, fusoDaEstacao);
}

} // namespace diagnostico
