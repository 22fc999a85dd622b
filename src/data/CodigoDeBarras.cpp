/*
 * Builds the refusal text for an over-long code and the digit helpers that read a scanned code as
 * an item number.
 */
#include "data/CodigoDeBarras.h"

namespace data {

QString mensagemCodigoLongo()
{
    return QStringLiteral("Código de barras longo demais: o código de um item tem no máximo %1 algarismos.\r"
                          "Nada foi consultado: leia o código de barras do item novamente.")
        .arg(AlgarismosDoCodigo);
}

qsizetype algarismosSignificativos(const QString &algarismos)
{
    qsizetype inicio = 0;
    // Example: "0001001" skips three zeros and gives 4 digits; an empty or all-zero string gives
    // 0.
    while (inicio < algarismos.size() && algarismos.at(inicio) == QLatin1Char('0'))
        ++inicio;
    return algarismos.size() - inicio;
}

QString comZeros(qint64 numero, int digitos)
{
    return QStringLiteral("%1").arg(numero, digitos, 10, QLatin1Char('0'));
}

} // namespace data
