#pragma once

#include "data/CodigoDeBarras.h"
#include "screens/base/UModelo.h"
#include "session/InstanciaDeTela.h"
#include "stations/Estacao.h"
#include "stations/ProductionStatements.h"
#include "stations/ProductionStep.h"
#include "stations/ScannerBurst.h"

#include <QPointer>
#include <QString>

class QLabel;
class QPlainTextEdit;
class QTimer;

namespace db {
class Error;
}

namespace scale {
class ScaleReader;
struct ScaleResult;
} // namespace scale

namespace widgets {
class CalcEdit;
class Code39Barcode;
class NumericEdit;
class PictureButton;
} // namespace widgets

// What the station's last lookup found out about the item's latest visit.
// They live for the whole run (not with a station window); only the lookup
// writes them and the weight step reads them.
extern QString UltimoStatus;        // status of the latest visit
extern QString UltimaReparticao;    // its department name, untrimmed
extern QString UltimoCodReparticao; // its department code, as text
extern QString UltimoCodFornec;     // digits of its workshop code
// The latest visit as the lookup showed it: a step writes only while it is
// still the item's latest visit.
extern stations::VisitSeen UltimaVisita;
// The station has shown, in this run, that situacao keeps no transactions
// (only the first step of the run shows it).
extern bool AvisoDoMotorMostrado;

// The starting-point station ("PONTO DE PARTIDA"): the operator scans an
// item's bar code and sees the item, its order, its customer and where it
// stands; Enter in the weight field confirms the weight and receives the
// item in its department or opens the routing window. After a minute
// without input the station empties its fields and asks for a login.
class TfrmPontoPartida : public TfrmModelo, public stations::Estacao
{
    Q_OBJECT

public:
    static constexpr int TempoOcioso = 60000; // ms without input before the login
    static constexpr int AlturaDaLinha = 20; // each of the five lines, as designed
    // The weight step after a lookup that found no visit of the item.
    static const QString MensagemLeiaDeNovo;
    // An item code (pedidoitens.coditem, an INT) has at most 10 digits.
    static constexpr int AlgarismosDoCodigo = data::AlgarismosDoCodigo;
    static const QString MensagemCodigoLongo;
    // The item has visits but no order item row: nothing can be recorded on it.
    static QString mensagemSemPedido(const QString &codigo);
    // The weight far from the order's: confirmed once more, No by default.
    static QString mensagemPesoForaDoEsperado(double peso, double pesoDoPedido, unsigned tolerancia);
    // The time of the keys typed into PESO when the platform gives none
    // (tests give the keys their own times instead).
    static qint64 agoraEmMs();

    explicit TfrmPontoPartida(QWidget *owner = nullptr, db::Connection *conexao = nullptr);
    ~TfrmPontoPartida() override;

    void FormCreate() override;

    widgets::PictureButton *btnSair;
    QLabel *Label7;
    widgets::NumericEdit *RzNumericEdit1;
    QLabel *Label6;
    widgets::CalcEdit *edtPeso;
    QPlainTextEdit *Memo1;
    QLabel *Label1;
    QLabel *Label2;
    QLabel *Label3;
    QLabel *Label4;
    QLabel *Label5;
    widgets::Code39Barcode *RLBarcode1;
    db::Query *qryAcha;
    db::Query *qryTesta;
    // The idle timer: the login window switches it off while it is open.
    QTimer *Timer1;
    // The workstation's scale, only when the settings name a scale port
    // ([scale] port), and the line above the item's lines that says what it
    // reported (hidden without a scale); the long text of a problem in its hint.
    scale::ScaleReader *balanca = nullptr;
    QLabel *lblBalanca = nullptr;

    void RzNumericEdit1KeyPress(QKeyEvent *Key);
    void RzNumericEdit1Change();
    void RzNumericEdit1Enter();
    void edtPesoChange();
    void edtPesoKeyPress(QKeyEvent *Key);
    void Timer1Timer();
    void btnSairClick();

    // What the routing window asks of the station (stations::Estacao).
    bool ehAEstacaoAberta() const override;
    quint64 numeroDaConsulta() const override { return m_numeroDaConsulta; }
    // The looked-up item row is there (a completed step closes it).
    bool temItemConsultado() const override;
    stations::OrderItem itemConsultado() const override;
    QString pesoDigitado() const override;
    void religaTimerOcioso() override;
    void paraTimerOcioso() override;
    // After a recorded step: fields and lines empty, the item row closed,
    // ready for the next scan.
    void limpaEstacao() override;
    // Records a step on the looked-up item (stations::recordStep) under a
    // busy cursor, with the lock wait of the settings; on the first step of
    // the run, a situacao without transactions is shown to support in Memo1.
    void gravaPasso(db::Query &consulta, const QString &codItem, const stations::StepStatements &passo) override;
    // Another station holds the item: nothing was written, the operator tries again.
    void avisaItemEmUso(const stations::ItemInUseElsewhere &emUso) override;
    // Shows support the statement that failed, beside the fields.
    void mostraComandoQueFalhou(const db::Error &erro) override;
    void voltaAoCodigoDeBarras() override;

protected:
    void FormKeyDown(QKeyEvent *Key) override;
    QString argumentoPara(const QString &instancia) const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Every lookup and every idle reset changes it: a step compares it with
    // the one it began with, and writes nothing over an item looked up before.
    quint64 m_numeroDaConsulta = 0;
    // The scanner's keys in PESO, and the field as it was before them.
    stations::ScannerBurst m_leitor;
    QString m_pesoAntesDaLeitura;
    // The code of the last lookup when it found visits but no order item.
    QString m_codigoSemPedido;
    // Watches the keys of PESO: a scan there is a lookup, never a weight.
    bool teclaNoPeso(QKeyEvent *tecla);
    void leituraNoPeso(const QString &codigo);
    // The item is no longer on screen nor usable (idle reset).
    void esqueceItem();
    // Refuses (with its message) a step whose item is no longer the one
    // looked up when the step began.
    bool itemMudouDesde(quint64 consulta);
    // The weight far from the order's weight, and the operator did not confirm it.
    bool pesoRecusado(const QString &peso);
    // A line too long for the window's width wraps, and the window grows
    // by what the wrapped lines need: every value can be read.
    void ajustaAlturaDasLinhas();
    int m_alturaSemQuebras = 0;
    // The department as the register names it when the visit keeps only the
    // first characters a routing writes.
    QString nomeDaReparticao(const QString &codigo, const QString &gravado);
    void montaTela();
    void consultaItem();
    void confirmaPeso();
    void recebeItem(const QString &peso);
    void reiniciaTimer();
    void criaBalanca();
    // Asks the scale for a stable weight; it arrives in balancaRespondeu.
    void leBalanca();
    void balancaRespondeu(const scale::ScaleResult &resultado);
    // The scale's line, and its hint, as plain text.
    void mostraLinhaDaBalanca(const QString &linha);
    // The same, for a reading that brought no weight: support reads it too.
    void avisaNaLinhaDaBalanca(const QString &linha);
    // Ends a running reading unreported and empties the scale's line.
    void interrompeBalanca();
    // Enter ended the reading: the line says the weight confirmed is not the scale's.
    void balancaNaoUsada();
    // The weight field's text when the running reading began: a weight that
    // arrives after the operator changed the field does not overwrite it.
    QString m_pesoAntesDaBalanca;
};

// The open TfrmPontoPartida, while it exists.
extern InstanciaDeTela<TfrmPontoPartida> frmPontoPartida;
