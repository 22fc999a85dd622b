#include "monitoring/ConsultaStatus.h"

#include "data/Departamentos.h"
#include "data/StatementRules.h"
#include "platform/db/Connection.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <charconv>

// The open items are read as the server's bytes and parsed here by position:
// a refresh reads thousands of rows, and converting every value to text
// first would cost more than the statement itself.
namespace monitoring {

namespace {

qint64 inteiro(QByteArrayView texto)
{
    qint64 valor = 0;
    std::from_chars(texto.data(), texto.data() + texto.size(), valor);
    return valor;
}

double decimal(QByteArrayView texto)
{
    double valor = 0;
    std::from_chars(texto.data(), texto.data() + texto.size(), valor);
    return valor;
}

int algarismos(QByteArrayView texto, qsizetype inicio, qsizetype tamanho)
{
    int valor = 0;
    for (qsizetype i = inicio; i < inicio + tamanho; ++i) {
        const char c = texto[i];
        if (c < '0' || c > '9')
            return -1;
        valor = valor * 10 + (c - '0');
    }
    return valor;
}

// The server's "yyyy-mm-dd" as "dd/mm/yyyy"; false when it is no date.
bool acrescentaData(QString &texto, QByteArrayView servidor)
{
    if (servidor.size() < 10
        || !QDate(algarismos(servidor, 0, 4), algarismos(servidor, 5, 2), algarismos(servidor, 8, 2)).isValid())
        return false;
    texto += QLatin1StringView(servidor.data() + 8, 2);
    texto += QLatin1Char('/');
    texto += QLatin1StringView(servidor.data() + 5, 2);
    texto += QLatin1Char('/');
    texto += QLatin1StringView(servidor.data(), 4);
    return true;
}

// "yyyy-mm-dd hh:mm:ss" as the card writes it; empty when it is no moment.
QString inicioComoTexto(QByteArrayView servidor)
{
    QString texto;
    if (servidor.size() < 19
        || !QTime(algarismos(servidor, 11, 2), algarismos(servidor, 14, 2), algarismos(servidor, 17, 2)).isValid())
        return texto;
    texto.reserve(19);
    if (!acrescentaData(texto, servidor))
        return {};
    texto += QLatin1Char(' ');
    texto += QLatin1StringView(servidor.data() + 11, 8);
    return texto;
}

// A date as the card writes it; the server's own text when it is no date.
QString dataComoTexto(QByteArrayView servidor)
{
    QString texto;
    texto.reserve(10);
    if (!acrescentaData(texto, servidor))
        return QString::fromUtf8(servidor);
    return texto;
}

// TIMEDIFF may carry fractions of a second; the card shows whole seconds.
QString tempoComoTexto(QByteArrayView servidor)
{
    const qsizetype ponto = servidor.indexOf('.');
    return QString::fromLatin1(ponto >= 0 ? servidor.first(ponto) : servidor);
}

int coluna(const db::RawRows &linhas, const QString &nome, const QString &sql)
{
    const int i = linhas.columnIndex(nome);
    if (i < 0)
        throw db::Error(db::ErrorCode::NoSuchField, QStringLiteral("Campo '%1' não encontrado").arg(nome),
                        db::Error::Outcome::NotSent, sql);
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

namespace {

// The filter's condition on the open rows: the item's customer, bar code or
// order equals the filter's digits.
QString condicaoDoFiltro(const QString &filtro)
{
    const QString d = data::somenteNumeros(filtro);
    return QStringLiteral(" and (s.codcli=") + d + QStringLiteral(" or s.coditem=") + d + QStringLiteral(" or s.numped=")
        + d + QStringLiteral(")");
}

// Each column's department code; a code may in principle repeat, and each of
// its columns then lists the same items.
using ColunasDoCodigo = QHash<qint64, std::vector<size_t>>;

ColunasDoCodigo leDepartamentos(db::Query &departamentos, QuadroStatus &quadro)
{
    ColunasDoCodigo colunasDoCodigo;
    for (const data::Departamento &departamento : data::leDepartamentos(departamentos)) {
        colunasDoCodigo[departamento.codigo.toLongLong()].push_back(quadro.colunas.size());
        quadro.colunas.push_back({departamento.codigo, departamento.nome, {}});
    }
    return colunasDoCodigo;
}

// Codes for an IN (...) list. A code below 0 names no row (departments,
// orders and workshops count from 0 up), so it is left out.
QString listaDeCodigos(const QList<qint64> &codigos)
{
    QStringList textos;
    textos.reserve(codigos.size());
    for (const qint64 codigo : codigos) {
        if (codigo >= 0)
            textos.append(data::somenteNumeros(QString::number(codigo)));
    }
    return textos.join(QLatin1Char(','));
}

void leItens(db::Query &lista, const QString &filtro, const ColunasDoCodigo &colunasDoCodigo, QuadroStatus &quadro)
{
    // The departments' own codes, rather than a subquery on cadreparticao:
    // the server then reads each department's open rows straight from the
    // index on (codReparticao, usuariofinalizacao).
    const QString departamentos = listaDeCodigos(colunasDoCodigo.keys());
    if (departamentos.isEmpty())
        return;
    lista.close();
    lista.clear();
    lista.add(QStringLiteral("select s.codReparticao,s.DataHoraInicio,s.status,s.codcli,s.numped,s.coditem,"
                             "s.codfornec,s.pesoEntrada,s.pesoSaida,"));
    lista.add(QStringLiteral("TIMEDIFF(CURRENT_TIMESTAMP,s.DataHoraInicio) tempo,"
                             "TIMESTAMPDIFF(day,  s.DataHoraInicio , current_date) dias"));
    lista.add(QStringLiteral("from situacao s"));
    lista.add(QStringLiteral("where s.codReparticao in (") + departamentos + QLatin1Char(')'));
    lista.add(QStringLiteral(" and s.usuariofinalizacao is null"));
    if (!filtro.isEmpty())
        lista.add(condicaoDoFiltro(filtro));
    lista.add(QStringLiteral("order by s.codReparticao,s.DataHoraInicio,s.codSituacao"));
    const QString sql = lista.sql();
    db::RawRows linhas = lista.connection().runRaw(sql);

    const int codReparticao = coluna(linhas, QStringLiteral("codReparticao"), sql);
    const int dataHoraInicio = coluna(linhas, QStringLiteral("DataHoraInicio"), sql);
    const int status = coluna(linhas, QStringLiteral("status"), sql);
    const int codcli = coluna(linhas, QStringLiteral("codcli"), sql);
    const int numped = coluna(linhas, QStringLiteral("numped"), sql);
    const int coditem = coluna(linhas, QStringLiteral("coditem"), sql);
    const int codfornec = coluna(linhas, QStringLiteral("codfornec"), sql);
    const int pesoEntrada = coluna(linhas, QStringLiteral("pesoEntrada"), sql);
    const int pesoSaida = coluna(linhas, QStringLiteral("pesoSaida"), sql);
    const int tempo = coluna(linhas, QStringLiteral("tempo"), sql);
    const int dias = coluna(linhas, QStringLiteral("dias"), sql);

    // A handful of status values repeat over thousands of rows: one text each.
    std::vector<std::pair<QByteArray, QString>> textosDeStatus;
    while (linhas.next()) {
        const auto destino = colunasDoCodigo.constFind(inteiro(linhas.value(codReparticao)));
        if (destino == colunasDoCodigo.cend())
            continue;
        ItemAberto item;
        item.inicio = inicioComoTexto(linhas.value(dataHoraInicio));
        const QByteArrayView statusDaLinha = linhas.value(status);
        auto texto = std::find_if(textosDeStatus.cbegin(), textosDeStatus.cend(),
                                  [&](const auto &conhecido) { return conhecido.first == statusDaLinha; });
        if (texto == textosDeStatus.cend()) {
            textosDeStatus.emplace_back(statusDaLinha.toByteArray(), QString::fromUtf8(statusDaLinha));
            texto = textosDeStatus.cend() - 1;
        }
        item.status = texto->second;
        item.codcli = inteiro(linhas.value(codcli));
        item.numped = inteiro(linhas.value(numped));
        item.coditem = inteiro(linhas.value(coditem));
        item.codfornec = inteiro(linhas.value(codfornec));
        item.pesoEntrada = decimal(linhas.value(pesoEntrada));
        item.pesoSaida = decimal(linhas.value(pesoSaida));
        item.tempo = tempoComoTexto(linhas.value(tempo));
        item.dias = inteiro(linhas.value(dias));
        const std::vector<size_t> &alvos = *destino;
        for (size_t i = 0; i + 1 < alvos.size(); ++i)
            quadro.colunas[alvos[i]].itens.push_back(item);
        quadro.colunas[alvos.back()].itens.push_back(std::move(item));
    }
}

// The rows of `tabela` whose `chave` is one of the items' codes, by code:
// one statement for all of them instead of one per item. An empty code was
// read as 0 and looks for row 0, as a statement per item would.
QHash<qint64, QString> lePorCodigo(db::Query &consulta, const QString &tabela, const QString &chave,
                                   const QString &valor, const QSet<qint64> &codigos,
                                   QString (*texto)(const db::Field &))
{
    QHash<qint64, QString> valores;
    const QString lista = listaDeCodigos(codigos.values());
    if (lista.isEmpty())
        return valores;
    consulta.close();
    consulta.setSql(QStringLiteral("select ") + chave + QLatin1Char(',') + valor + QStringLiteral(" from ") + tabela
                    + QStringLiteral(" where ") + chave + QStringLiteral(" in (") + lista + QLatin1Char(')'));
    consulta.open();
    valores.reserve(consulta.recordCount());
    for (consulta.first(); !consulta.eof(); consulta.next()) {
        // Like the statement per item, the first row of a code counts.
        const qint64 codigo = consulta.fieldByName(chave).asInteger();
        if (!valores.contains(codigo))
            valores.insert(codigo, texto(consulta.fieldByName(valor)));
    }
    consulta.close();
    return valores;
}

QString previsaoComoTexto(const db::Field &campo)
{
    return campo.isNull() ? QString() : dataComoTexto(campo.asString().toUtf8());
}

QString fornecedorComoTexto(const db::Field &campo)
{
    return campo.asString();
}

void completaPedidosEOficinas(db::Query &consulta, QuadroStatus &quadro)
{
    QSet<qint64> pedidos, oficinas;
    for (const ColunaStatus &coluna : quadro.colunas) {
        for (const ItemAberto &item : coluna.itens) {
            pedidos.insert(item.numped);
            oficinas.insert(item.codfornec);
        }
    }
    const QHash<qint64, QString> previsoes = lePorCodigo(consulta, QStringLiteral("pedido"), QStringLiteral("numped"),
                                                         QStringLiteral("dtprevisao"), pedidos, previsaoComoTexto);
    const QHash<qint64, QString> nomes = lePorCodigo(consulta, QStringLiteral("cadfornec"), QStringLiteral("codfornec"),
                                                     QStringLiteral("fornecedor"), oficinas, fornecedorComoTexto);
    for (ColunaStatus &coluna : quadro.colunas) {
        for (ItemAberto &item : coluna.itens) {
            const auto previsao = previsoes.constFind(item.numped);
            if (previsao != previsoes.cend())
                item.previsao = *previsao;
            const auto nome = nomes.constFind(item.codfornec);
            if (nome != nomes.cend())
                item.oficina = *nome;
        }
    }
}

} // namespace

QuadroStatus leQuadroStatus(db::Query &departamentos, db::Query &lista, db::Query &consulta, const QString &filtro)
{
    QuadroStatus quadro;
    const ColunasDoCodigo colunasDoCodigo = leDepartamentos(departamentos, quadro);
    if (quadro.colunas.empty())
        return quadro;
    leItens(lista, filtro, colunasDoCodigo, quadro);
    completaPedidosEOficinas(consulta, quadro);
    return quadro;
}

} // namespace monitoring
