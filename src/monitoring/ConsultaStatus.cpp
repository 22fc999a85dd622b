#include "monitoring/ConsultaStatus.h"

#include "data/StatementRules.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"

#include <QHash>

#include <algorithm>

namespace monitoring {

namespace {

int digitos(QStringView texto, qsizetype inicio, qsizetype tamanho)
{
    int valor = 0;
    for (qsizetype i = inicio; i < inicio + tamanho; ++i) {
        const QChar c = texto[i];
        if (c < u'0' || c > u'9')
            return -1;
        valor = valor * 10 + (c.unicode() - u'0');
    }
    return valor;
}

// The server's "yyyy-mm-dd hh:mm:ss", read by position: thousands of rows
// per refresh make the toolkit's general date parser too slow here.
QDateTime leDataHora(const db::Field &campo)
{
    const QString texto = campo.asString();
    if (texto.size() < 19)
        return {};
    const QDate data(digitos(texto, 0, 4), digitos(texto, 5, 2), digitos(texto, 8, 2));
    const QTime hora(digitos(texto, 11, 2), digitos(texto, 14, 2), digitos(texto, 17, 2));
    if (!data.isValid() || !hora.isValid())
        return {};
    return QDateTime(data, hora);
}

QString dataComoTexto(const db::Field &campo)
{
    const QString texto = campo.asString();
    const QDate data = texto.size() >= 10
        ? QDate(digitos(texto, 0, 4), digitos(texto, 5, 2), digitos(texto, 8, 2))
        : QDate();
    return data.isValid() ? data.toString(FormatoData) : texto;
}

// TIMEDIFF may carry fractions of a second; the card shows whole seconds.
QString tempoComoTexto(const db::Field &campo)
{
    return campo.asString().section(QLatin1Char('.'), 0, 0);
}

struct Colunas
{
    int codReparticao, dataHoraInicio, status, codcli, numped, coditem, pesoEntrada, pesoSaida, tempo, dias,
        pedido, dtprevisao, oficina, fornecedor;
};

int indice(const db::Query &query, const QString &nome)
{
    const int i = query.result().columnIndex(nome);
    if (i < 0)
        throw db::Error(db::ErrorCode::NoSuchField, QStringLiteral("Campo '%1' não encontrado").arg(nome),
                        db::Error::Outcome::NotSent, query.sql());
    return i;
}

} // namespace

int QuadroStatus::maiorLista() const
{
    size_t maior = 0;
    for (const ColunaStatus &coluna : colunas)
        maior = std::max(maior, coluna.itens.size());
    return static_cast<int>(maior);
}

QString condicaoDoFiltro(const QString &filtro, const QString &prefixo)
{
    if (filtro.isEmpty())
        return {};
    const QString d = data::somenteNumeros(filtro);
    return QStringLiteral(" and (") + prefixo + QStringLiteral("codcli=") + d + QStringLiteral(" or ") + prefixo
        + QStringLiteral("coditem=") + d + QStringLiteral(" or ") + prefixo + QStringLiteral("numped=") + d
        + QStringLiteral(")");
}

QuadroStatus leQuadroStatus(db::Query &departamentos, db::Query &lista, const QString &filtro)
{
    QuadroStatus quadro;

    departamentos.close();
    departamentos.setSql(QStringLiteral("select * from cadreparticao"));
    departamentos.open();
    // A department code may in principle repeat: each of its columns lists the same items.
    QHash<qint64, std::vector<size_t>> colunasDoCodigo;
    for (departamentos.first(); !departamentos.eof(); departamentos.next()) {
        const db::Field codigo = departamentos.fieldByName(QStringLiteral("codreparticao"));
        colunasDoCodigo[codigo.asInteger()].push_back(quadro.colunas.size());
        quadro.colunas.push_back({codigo.asString(), departamentos.fieldByName(QStringLiteral("reparticao")).asString(), {}});
    }

    // The order and the workshop are joined in, instead of one statement per
    // item for each: a missing order or workshop row leaves its columns NULL.
    // An item without an order number or a workshop looks for number 0.
    lista.close();
    lista.clear();
    lista.add(QStringLiteral("select s.codReparticao,s.DataHoraInicio,s.status,s.codcli,s.numped,s.coditem,"
                             "s.pesoEntrada,s.pesoSaida,"));
    lista.add(QStringLiteral("TIMEDIFF(CURRENT_TIMESTAMP,s.DataHoraInicio) tempo,"
                             "TIMESTAMPDIFF(day,  s.DataHoraInicio , current_date) dias,"));
    lista.add(QStringLiteral("p.numped pedidoNumped,p.dtprevisao,f.codfornec oficinaCodfornec,f.fornecedor"));
    lista.add(QStringLiteral("from situacao s"));
    lista.add(QStringLiteral("left join pedido p on p.numped=coalesce(s.numped,0)"));
    lista.add(QStringLiteral("left join cadfornec f on f.codfornec=coalesce(s.codfornec,0)"));
    lista.add(QStringLiteral("where s.codReparticao in (select codreparticao from cadreparticao)"));
    lista.add(QStringLiteral(" and s.usuariofinalizacao is null"));
    if (!filtro.isEmpty())
        lista.add(condicaoDoFiltro(filtro, QStringLiteral("s.")));
    lista.add(QStringLiteral("order by s.codReparticao,s.DataHoraInicio,s.codSituacao"));
    lista.open();

    const Colunas c{indice(lista, QStringLiteral("codReparticao")), indice(lista, QStringLiteral("DataHoraInicio")),
                    indice(lista, QStringLiteral("status")),        indice(lista, QStringLiteral("codcli")),
                    indice(lista, QStringLiteral("numped")),        indice(lista, QStringLiteral("coditem")),
                    indice(lista, QStringLiteral("pesoEntrada")),   indice(lista, QStringLiteral("pesoSaida")),
                    indice(lista, QStringLiteral("tempo")),         indice(lista, QStringLiteral("dias")),
                    indice(lista, QStringLiteral("pedidoNumped")),  indice(lista, QStringLiteral("dtprevisao")),
                    indice(lista, QStringLiteral("oficinaCodfornec")), indice(lista, QStringLiteral("fornecedor"))};

    for (int linha = 0; linha < lista.recordCount(); ++linha) {
        const auto destino = colunasDoCodigo.constFind(lista.field(linha, c.codReparticao).asInteger());
        if (destino == colunasDoCodigo.cend())
            continue;
        ItemAberto item;
        item.inicio = leDataHora(lista.field(linha, c.dataHoraInicio));
        item.status = lista.field(linha, c.status).asString();
        item.codcli = lista.field(linha, c.codcli).asInteger();
        item.numped = lista.field(linha, c.numped).asInteger();
        item.coditem = lista.field(linha, c.coditem).asInteger();
        if (!lista.field(linha, c.pedido).isNull())
            item.previsao = dataComoTexto(lista.field(linha, c.dtprevisao));
        if (!lista.field(linha, c.oficina).isNull())
            item.oficina = lista.field(linha, c.fornecedor).asString();
        item.pesoEntrada = lista.field(linha, c.pesoEntrada).asFloat();
        item.pesoSaida = lista.field(linha, c.pesoSaida).asFloat();
        item.tempo = tempoComoTexto(lista.field(linha, c.tempo));
        item.dias = lista.field(linha, c.dias).asInteger();
        const std::vector<size_t> &alvos = *destino;
        for (size_t i = 0; i + 1 < alvos.size(); ++i)
            quadro.colunas[alvos[i]].itens.push_back(item);
        quadro.colunas[alvos.back()].itens.push_back(std::move(item));
    }
    return quadro;
}

} // namespace monitoring
