#pragma once

#include "support/TestDatabase.h"

#include <QString>
#include <QStringList>

#include <memory>

// A small workshop for the station tests, on a fresh database with the
// columns the program adds at start-up:
//   departments 01 RECEPÇÃO (first), 02 LIMPEZA, 03 POLIMENTO (Reincidencia
//   'N'), 04 BANHO EXTERNO (external), 05 CONTROLE DE QUALIDAD (20
//   characters), 06 BANHO D'ÁGUA, 08 EXPEDIÇÃO (last, iniciofim 'F');
//   workshops 12 OFICINA D'OURO and 13 GALVANOTEC BANHOS, and supplier 14
//   AUTO OFICINA SANTOS, which is no workshop;
//   customer 42, order 317, product 1; order item 1001 (kgentrada 1500,
//   options OURO and VCI); users OPERADOR (1, password 123) and
//   D'ANGELO (4, password 456).
// Visits are added by each test.
class StationFixture
{
public:
    explicit StationFixture(const QString &tag);

    TestDatabase &db() { return *m_db; }

    static constexpr int Item = 1001;

    // Adds a visit of the item; minutesAgo sets DataHoraInicio. Returns its codSituacao.
    QString addVisit(int codItem, const QString &status, int codReparticao, const QString &reparticao, bool open,
                     int minutesAgo = 60, int codFornec = 0);
    // Adds an order item row joined to customer 42, order 317, product 1.
    void addItem(int codItem, int kgentrada = 1500);

    // The item's visits, oldest first, as
    // "status|codReparticao|reparticao|codfornec|pesoEntrada|usuario|codUsuario|open or closed".
    QStringList visits(int codItem = Item);
    // The closing columns of one visit:
    // "usuariofinalizacao|codusurfinalizacao|pesoSaida|DataHoraFim set|permanencia|DiasDemora".
    QString closingOf(const QString &codSituacao);
    // Makes every insert into situacao fail, as a full disk or a broken
    // replication would.
    void refuseInserts();
    void refuseUpdates();

private:
    std::unique_ptr<TestDatabase> m_db;
};
