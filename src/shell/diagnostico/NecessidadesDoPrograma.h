#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// What the program needs of the suite's database: the tables it reads and
// writes with the rights on each (the same the stations' account script,
// scripts/station-account.sql, grants), and the indexes the deployment guide
// advises.
namespace diagnostico {

struct TabelaDoPrograma
{
    QString nome;
    QStringList direitos; // SELECT, INSERT, UPDATE, DELETE as the program uses them
    bool escrita() const { return direitos.size() > 1; }
};

const QList<TabelaDoPrograma> &tabelasDoPrograma();

struct IndiceAconselhado
{
    QString nome;
    QString tabela;
    QStringList colunas; // the leading columns an index must have, in order
    // Every column is compared by equality (= or IS NULL): the leading
    // columns serve in any order, as (b, a) serves a = ? AND b = ?.
    bool soIgualdades = false;
    // CREATE INDEX nome ON tabela (colunas);
    QString comando() const;
};

const QList<IndiceAconselhado> &indicesAconselhados();

} // namespace diagnostico
