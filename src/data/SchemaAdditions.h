#pragma once

#include <QList>
#include <QString>

namespace db {
class Connection;
}

// The columns and the table that the program adds to the suite's schema.
// Each one is sent only when the database lacks it: on a Galera cluster every
// ALTER or CREATE, even one that fails, stops every node while it runs, and on
// a single server it waits for the table's metadata lock behind any open
// transaction on it.
namespace data::schema {

inline const QString AddVersaoExterna = QStringLiteral("alter table cadparametos add versaoExterna char(1) default 'N'");
inline const QString SelectVersaoExterna = QStringLiteral("SELECT versaoExterna FROM cadparametos");
inline const QString AddTipoFornec = QStringLiteral("alter table cadfornec add TipoFornec char(1) DEFAULT 'M'");
inline const QString AddCodFornec = QStringLiteral("alter table situacao add codfornec int default 0");
inline const QString AddExterno = QStringLiteral("alter TABLE cadreparticao add Externo char(1) DEFAULT 'N'");

inline const QString CreateCadUsoSis = QStringLiteral(
    "CREATE TABLE cadusosis (    codID INT AUTO_INCREMENT,    rotina VARCHAR(50),    data DATE,    hora TIME,   "
    "cnpj VARCHAR(20),   PRIMARY KEY (codID) ) ENGINE = MyISAM ROW_FORMAT = DEFAULT");
inline const QString AddCadUsoSisNome = QStringLiteral("alter table cadusosis add nome varchar(20)");

// One addition: a column of a table, or a whole table (coluna empty).
struct Adicao
{
    QString tabela;
    QString coluna;
    QString comando; // the statement that makes it
};

// Every addition the program makes at start, in the order it makes them: the
// main window's four columns, then the usage table that every working screen
// makes (cadusosis and its column nome).
const QList<Adicao> &adicoes();

// The additions the current database lacks, in that order, read once from
// information_schema. Names are compared regardless of letter case, as the
// server compares column names. A read the server refuses counts every
// addition as missing (the statements then fail harmlessly, as before);
// a lost connection is passed on.
QList<Adicao> adicoesQueFaltam(db::Connection &conexao);

// Whether an addition belongs to the usage table (made by the working
// screens, not by the main window).
bool daTabelaDeUso(const Adicao &adicao);

// Whether the statement is among the additions.
bool contem(const QList<Adicao> &adicoes, const QString &comando);

} // namespace data::schema
