#pragma once

#include "stations/ProductionStatements.h"
#include "stations/ProductionStep.h"

#include <QObject>
#include <QString>

namespace db {
class Error;
class Query;
} // namespace db

namespace stations {

// What the routing window asks of the station that opened it (its owner):
// the looked-up item and the typed weight, the recording of the step, and
// what the station shows afterwards. The station screen implements it, so
// the routing window needs no header of the screen that opens it.
class Estacao
{
public:
    // The weight step, or the routing, with no item looked up.
    static inline const QString MensagemSemItem = QStringLiteral(
        "Nenhum item consultado.\rLeia o código de barras do item antes de confirmar o peso. Nada foi gravado.");
    // A step begun on an item looked up before the idle reset.
    static inline const QString MensagemItemEsquecido = QStringLiteral(
        "A estação ficou um minuto parada e pediu o login: o item lido antes não vale mais.\r"
        "Nada foi gravado: leia o código de barras do item novamente.");

    // The station of the program's instance frmPontoPartida, found from a
    // window it owns (directly or further up); nullptr when that window
    // belongs to no station or to another one.
    static Estacao *daJanela(QObject *janela);

    // Whether this is the station the program holds in frmPontoPartida.
    virtual bool ehAEstacaoAberta() const = 0;

    // Changes at every lookup and idle reset: a window opened on one lookup
    // records nothing after it changed.
    virtual quint64 numeroDaConsulta() const = 0;
    // The looked-up item row is there (a completed step closes it).
    virtual bool temItemConsultado() const = 0;
    virtual OrderItem itemConsultado() const = 0;
    // The weight field's text, as typed.
    virtual QString pesoDigitado() const = 0;
    // Starts the idle timer again (it asks for a login after a minute).
    virtual void religaTimerOcioso() = 0;
    // Stops it: a login opened over a step that waits on the server would
    // try that server again and contradict the step's own message.
    virtual void paraTimerOcioso() = 0;

    // Records a step on the looked-up item (see TfrmPontoPartida::gravaPasso).
    virtual void gravaPasso(db::Query &consulta, const QString &codItem, const StepStatements &passo) = 0;
    virtual void avisaItemEmUso(const ItemInUseElsewhere &emUso) = 0;
    virtual void mostraComandoQueFalhou(const db::Error &erro) = 0;
    virtual void voltaAoCodigoDeBarras() = 0;
    // After a recorded step: ready for the next scan.
    virtual void limpaEstacao() = 0;

protected:
    ~Estacao() = default;
};

// The idle timer is off while a step is recorded and its messages are
// shown, and starts afresh when they are over. Takes no station (nullptr).
class SemOciosoDuranteOPasso
{
public:
    explicit SemOciosoDuranteOPasso(Estacao *estacao)
        : m_estacao(estacao)
    {
        if (m_estacao)
            m_estacao->paraTimerOcioso();
    }
    ~SemOciosoDuranteOPasso()
    {
        if (m_estacao)
            m_estacao->religaTimerOcioso();
    }
    SemOciosoDuranteOPasso(const SemOciosoDuranteOPasso &) = delete;
    SemOciosoDuranteOPasso &operator=(const SemOciosoDuranteOPasso &) = delete;

private:
    Estacao *m_estacao;
};

inline Estacao *Estacao::daJanela(QObject *janela)
{
    for (QObject *dono = janela; dono; dono = dono->parent()) {
        if (auto *estacao = dynamic_cast<Estacao *>(dono))
            return estacao->ehAEstacaoAberta() ? estacao : nullptr;
    }
    return nullptr;
}

} // namespace stations
