/*
 * Builds the self-check's plain-text report. ok, aviso and erro wrap their arguments in a Linha
 * and pass it to acrescenta. acrescenta counts the level, turns the Linha into one line with
 * formata, masks the secrets given to the constructor and writes the result through escreve.
 * escreve flushes every line and records any stream failure, which status() later turns into 2.
 * fecha writes the closing counts, so it belongs after the last check.
 */
#include "shell/diagnostico/Relatorio.h"

#include "platform/workstation/SupportLog.h"

#include <QRegularExpression>
#include <QTextStream>

namespace diagnostico {

namespace {

QString nomeDoNivel(Nivel nivel)
{
    switch (nivel) {
    case Nivel::Ok:
        return QStringLiteral("OK");
    case Nivel::Aviso:
        return QStringLiteral("AVISO");
    case Nivel::Erro:
        break;
    }
    return QStringLiteral("ERRO");
}

// A message written for a box (several lines) becomes one line. Texts come
// from the server and the system too: a control character in them (an escape
// sequence, a bell) would act on the terminal, so it is shown as \xNN.
QString numaLinha(const QString &texto)
{
    // Each run of line breaks, together with the blanks on either side, collapses into one space:
    // "a \r\n\n b" becomes "a b".
    static const QRegularExpression quebras(QStringLiteral("\\s*[\\r\\n]+\\s*"));
    QString juntas = texto;
    juntas.replace(quebras, QStringLiteral(" "));
    QString linha;
    linha.reserve(juntas.size());
    for (const QChar caractere : std::as_const(juntas)) {
        const char16_t codigo = caractere.unicode();
        // Tab, vertical tab and form feed become plain spaces. Other C0 controls, DEL and the C1
        // range 0x80–0x9f are written as two hex digits, so an escape character appears as \x1b.
        if (codigo == u'\t' || codigo == u'\v' || codigo == u'\f')
            linha += QLatin1Char(' ');
        else if (codigo < 0x20 || (codigo >= 0x7f && codigo <= 0x9f))
            linha += QStringLiteral("\\x%1").arg(int(codigo), 2, 16, QLatin1Char('0'));
        else
            linha += caractere;
    }
    return linha.trimmed();
}

} // namespace

Relatorio::Relatorio(QTextStream &saida, const QStringList &segredos)
    : m_saida(saida)
    , m_segredos(segredos)
{ }

void Relatorio::ok(const QString &area, const QString &achado)
{
    acrescenta({Nivel::Ok, area, achado, {}});
}

void Relatorio::aviso(const QString &area, const QString &achado, const QString &oQueFazer)
{
    acrescenta({Nivel::Aviso, area, achado, oQueFazer});
}

void Relatorio::erro(const QString &area, const QString &achado, const QString &oQueFazer)
{
    acrescenta({Nivel::Erro, area, achado, oQueFazer});
}

void Relatorio::acrescenta(const Linha &linha)
{
    switch (linha.nivel) {
    case Nivel::Ok:
        ++m_oks;
        break;
    case Nivel::Aviso:
        ++m_avisos;
        break;
    case Nivel::Erro:
        ++m_erros;
        break;
    }
    escreve(workstation::SupportLog::masked(formata(linha), m_segredos));
}

void Relatorio::fecha()
{
    escreve(QStringLiteral("Resumo: %1 OK, %2 AVISO, %3 ERRO").arg(m_oks).arg(m_avisos).arg(m_erros));
}

void Relatorio::escreve(const QString &linha)
{
    m_saida << linha << '\n';
    m_saida.flush();
    // The flag is never cleared, so one lost line keeps status() at 2 even if later writes
    // succeed.
    if (m_saida.status() != QTextStream::Ok)
        m_naoGravou = true;
}

QString Relatorio::formata(const Linha &linha)
{
    // leftJustified(6) pads the level name so the areas line up: "OK" becomes "OK" plus four
    // spaces, and "AVISO" gets one space.
    QString texto = nomeDoNivel(linha.nivel).leftJustified(6) + numaLinha(linha.area) + QStringLiteral(": ")
        + numaLinha(linha.achado);
    if (linha.nivel != Nivel::Ok && !linha.oQueFazer.isEmpty())
        texto += QStringLiteral(" — faça: ") + numaLinha(linha.oQueFazer);
    return texto;
}

} // namespace diagnostico
