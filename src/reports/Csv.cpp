#include "reports/Csv.h"

#include <QSaveFile>

namespace reports {

namespace {

// Spreadsheets that trim a cell's leading blanks (a no-break space among
// them) on import read what follows as the start of the cell.
bool pareceFormula(const QString &valor)
{
    if (valor.startsWith(QLatin1Char('\t')) || valor.startsWith(QLatin1Char('\r')))
        return true;
    for (const QChar caractere : valor) {
        if (caractere.isSpace())
            continue;
        return caractere == QLatin1Char('=') || caractere == QLatin1Char('+') || caractere == QLatin1Char('-')
            || caractere == QLatin1Char('@');
    }
    return false;
}

} // namespace

QString Csv::celula(const Celula &celula)
{
    QString valor = celula.valor;
    if (!celula.numero && pareceFormula(valor))
        valor.prepend(QLatin1Char('\''));
    if (valor.contains(QLatin1Char(';')) || valor.contains(QLatin1Char('"')) || valor.contains(QLatin1Char('\n'))
        || valor.contains(QLatin1Char('\r'))) {
        valor.replace(QStringLiteral("\""), QStringLiteral("\"\""));
        valor = QLatin1Char('"') + valor + QLatin1Char('"');
    }
    return valor;
}

void Csv::linha(const QList<Celula> &celulas)
{
    QStringList partes;
    partes.reserve(celulas.size());
    for (const Celula &c : celulas)
        partes.append(celula(c));
    m_texto += partes.join(QLatin1Char(';')) + QStringLiteral("\r\n");
}

QByteArray Csv::conteudo() const
{
    return QByteArrayLiteral("\xEF\xBB\xBF") + m_texto.toUtf8();
}

bool Csv::grava(const QString &caminho, QString &erro) const
{
    // Written aside and renamed at the end: a failure leaves no half file.
    QSaveFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(conteudo()) < 0 || !arquivo.commit()) {
        erro = arquivo.errorString();
        return false;
    }
    return true;
}

} // namespace reports
