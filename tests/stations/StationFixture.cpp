/*
 * Builds the small workshop that the station tests run on. The constructor creates a fresh
 * database, applies the start-up column additions, then inserts the parameters, departments,
 * suppliers, customer, order, product, item `Item`, profile, users and company. `addItem` and
 * `addVisit` add rows to the order items and to `situacao`; `visits` and `closingOf` read them
 * back as '|'-joined strings. `refuseInserts` and `refuseUpdates` install triggers that make later
 * writes to `situacao` fail.
 */
#include "StationFixture.h"

#include "data/SchemaAdditions.h"

StationFixture::StationFixture(const QString &tag)
    : m_db(std::make_unique<TestDatabase>(tag))
{
    // Applied before any insert, because the inserts below name the added columns `TipoFornec` and
    // `Externo`.
    for (const QString &addition : {data::schema::AddVersaoExterna, data::schema::AddTipoFornec,
                                    data::schema::AddCodFornec, data::schema::AddExterno})
        m_db->exec(addition);

    m_db->exec(QStringLiteral("INSERT INTO cadparametos (codparametro) VALUES (1)"));
    // `iniciofim` marks 'I' on the first department and 'F' on the last, and code 7 is absent. A
    // doubled apostrophe is SQL's escape for a quote inside a literal.
    m_db->exec(QStringLiteral(
        "INSERT INTO cadreparticao (codreparticao, reparticao, iniciofim, Reincidencia, Externo) VALUES "
        "(1, 'RECEPÇÃO', 'I', 'S', 'N'), (2, 'LIMPEZA', NULL, 'S', 'N'), (3, 'POLIMENTO', NULL, 'N', 'N'), "
        "(4, 'BANHO EXTERNO', NULL, 'S', 'S'), (5, 'CONTROLE DE QUALIDAD', NULL, 'S', 'N'), "
        "(6, 'BANHO D''ÁGUA', NULL, 'S', 'N'), (8, 'EXPEDIÇÃO', 'F', 'S', 'N')"));
    // 12 and 13 have `TipoFornec` 'O'; 14 has 'M'.
    m_db->exec(QStringLiteral(
        "INSERT INTO cadfornec (codfornec, fornecedor, tel1, TipoFornec) VALUES "
        "(12, 'OFICINA D''OURO', '(19)91234-5678', 'O'), (13, 'GALVANOTEC BANHOS', '(19)98765-4321', 'O'), "
        "(14, 'AUTO OFICINA SANTOS', NULL, 'M')"));
    m_db->exec(QStringLiteral("INSERT INTO cadcliente (codcli, nome) VALUES (42, 'OURIVESARIA SÃO JORGE')"));
    m_db->exec(QStringLiteral(
        "INSERT INTO pedido (numped, codcli, dtpedido, dtprevisao) VALUES (317, 42, '2024-03-05', '2024-03-20')"));
    m_db->exec(QStringLiteral(
        "INSERT INTO cadprod (codprod, descricao, Referencia) VALUES (1, 'ANEL SOLITÁRIO FOLHEADO', 'AN-100')"));
    // Item 1001 with the default `kgentrada` of 1500.
    addItem(Item);
    m_db->exec(QStringLiteral("INSERT INTO cadperfil (codperfil, nomeperfil) VALUES (2, 'PRODUÇÃO')"));
    // Passwords are stored as the database's `AES_ENCRYPT` output, both with the same key. The
    // login D'ANGELO contains an apostrophe.
    m_db->exec(QStringLiteral(
        "INSERT INTO cadusuario (codusur, login, senha, perfil, status) VALUES "
        "(1, 'OPERADOR', AES_ENCRYPT('123', 9416), 2, 'S'), (4, 'D''ANGELO', AES_ENCRYPT('456', 9416), 2, 'S')"));
    m_db->exec(QStringLiteral("INSERT INTO cadempresa (codempresa, razaosocial) VALUES (1, 'ARTE FINA')"));
}

void StationFixture::addItem(int codItem, int kgentrada)
{
    // Only numbers are substituted, so no quoting is needed. Every item belongs to order 317 of
    // customer 42, product 1.
    m_db->exec(QStringLiteral(
                   "INSERT INTO pedidoitens (coditem, numped, codcli, codprod, dtpedido, tiposervico, obs, "
                   "kgentrada, CKouro, CKvci) VALUES (%1, 317, 42, 1, '2024-03-05', 'BANHO OURO 18K', "
                   "'ENTREGAR NA LOJA', %2, 'S', 'S')")
                   .arg(codItem)
                   .arg(kgentrada));
}

QString StationFixture::addVisit(int codItem, const QString &status, int codReparticao, const QString &reparticao,
                                 bool open, int minutesAgo, int codFornec)
{
    // Each `arg` fills the lowest markers left: `codItem` fills %1, and the two quoted strings
    // fill %2 and %3 in one call. Then the department fills %4, the supplier %5 and the minutes
    // %6. %7 ends the row: an open visit gets four NULLs for end time, closing user code, user and
    // `pesoSaida`, while a closed one gets `NOW()`, 2, 'MARIA' and 1.500.
    m_db->exec(QStringLiteral(
                   "INSERT INTO situacao (coditem, numped, codcli, codUsuario, usuario, status, reparticao, "
                   "codReparticao, codfornec, DataHoraInicio, pesoEntrada, DataHoraFim, codusurfinalizacao, "
                   "usuariofinalizacao, pesoSaida) VALUES (%1, 317, 42, 2, 'MARIA', %2, %3, %4, %5, "
                   "NOW() - INTERVAL %6 MINUTE, 1.500, %7)")
                   .arg(codItem)
                   .arg(m_db->admin().quote(status), m_db->admin().quote(reparticao))
                   .arg(codReparticao)
                   .arg(codFornec)
                   .arg(minutesAgo)
                   .arg(open ? QStringLiteral("NULL, NULL, NULL, NULL")
                             : QStringLiteral("NOW(), 2, 'MARIA', 1.500")));
    // The id generated by this connection's last insert, which the other helpers take as
    // `codSituacao`.
    return m_db->scalar(QStringLiteral("SELECT LAST_INSERT_ID()"));
}

QStringList StationFixture::visits(int codItem)
{
    // Ordered by `codSituacao`, so rows come out in insertion order, and a visit with no closing
    // user reads 'open'.
    return m_db->rows(QStringLiteral(
                          "SELECT status, codReparticao, reparticao, codfornec, pesoEntrada, usuario, codUsuario, "
                          "IF(usuariofinalizacao IS NULL, 'open', 'closed') FROM situacao WHERE coditem = %1 "
                          "ORDER BY codSituacao")
                          .arg(codItem));
}

QString StationFixture::closingOf(const QString &codSituacao)
{
    // `codSituacao` is appended unquoted, as the number text `addVisit` returned. `value(0)`
    // yields an empty string when no row matches.
    return m_db->rows(QStringLiteral("SELECT usuariofinalizacao, codusurfinalizacao, pesoSaida, "
                                     "IF(DataHoraFim IS NULL, 'no end', 'ended'), permanencia, DiasDemora "
                                     "FROM situacao WHERE codSituacao = ")
                      + codSituacao)
        .value(0);
}

void StationFixture::refuseInserts()
{
    // The trigger stays for the life of the database, and creating it a second time would be
    // refused because the name is taken.
    m_db->exec(QStringLiteral("CREATE TRIGGER recusa_insert BEFORE INSERT ON situacao FOR EACH ROW "
                              "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'disco cheio'"));
}

void StationFixture::refuseUpdates()
{
    m_db->exec(QStringLiteral("CREATE TRIGGER recusa_update BEFORE UPDATE ON situacao FOR EACH ROW "
                              "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'tabela bloqueada'"));
}
