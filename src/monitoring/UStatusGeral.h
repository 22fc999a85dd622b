#pragma once

#include "screens/base/UModelo.h"

#include <QDateTime>
#include <QPointer>

#include <functional>

class QLabel;
class QPushButton;
class QTimer;
class CartaoDelegate;

namespace monitoring {
struct QuadroStatus;
}

namespace widgets {
class NumericEdit;
class StringGrid;
} // namespace widgets

// The status board: one column per department, one card per item open in
// it, coloured when a forwarded item waits too long or its order is late.
// It only reads the database: at creation, on "Atualizar [F5]", on F5, on
// Enter in the filter field and, when the workstation's settings ask for
// it, every [board] refreshSeconds. One refresh never starts inside another.
//
// As the wall display it shows the board alone: no key acts (Esc closes it
// only when the settings allow), no other screen opens, the headers count
// each department's items, and a refresh that cannot reach the database
// keeps the last board with a line saying since when, until one succeeds.
// Its refreshes read the database on a thread of their own, so that a dead
// link never keeps the display from painting or from answering Esc.
class TfrmStatusGeral : public TfrmModelo
{
    Q_OBJECT

public:
    static constexpr int LarguraDaColuna = 185;
    static constexpr int AlturaDoCartao = 200;
    static constexpr int SegundosDoPainelDeParede = 60; // when the settings give none

    explicit TfrmStatusGeral(QWidget *owner = nullptr, db::Connection *banco = nullptr);

    void FormCreate() override;

    // Makes this board the wall display; called before its creation steps.
    // `abreConexao` opens the connection when it is not open (the display
    // may start before the server): it runs at each refresh until it works.
    void ligaPainelDeParede(bool saidaPeloEsc, std::function<void()> abreConexao = {});
    // Where the board reads the time (the last refresh, the outage line).
    void defineRelogio(std::function<QDateTime()> relogio) { m_relogio = std::move(relogio); }
    bool painelDeParede() const { return m_painel; }
    // The scale of the cards ([board] zoom); 1.0 as designed.
    double zoom() const { return m_zoom; }
    int larguraDaColuna() const;
    int alturaDoCartao() const;

    // Empties every cell below the header row; the headers stay.
    static void LimpaPlanilha(widgets::StringGrid *grid);

    QPushButton *btnAtualizar;
    QLabel *Label1;
    QLabel *Label2;
    QLabel *lblConexao; // the wall display's line while the database cannot be reached
    widgets::NumericEdit *edtCodigo;
    QPushButton *btnSair;
    widgets::StringGrid *Planilha;
    CartaoDelegate *PlanilhaDesenho;
    db::Query *qryLista;
    db::Query *qryTeste;
    QTimer *tmrAtualizacao; // runs only while refreshes of its own are asked for

    void btnAtualizarClick();
    void btnSairClick();
    void tmrAtualizacaoTimer();

Q_SIGNALS:
    // A refresh read the database and filled the board.
    void quadroAtualizado();

protected:
    void FormKeyDown(QKeyEvent *Key) override;
    void FormShow();
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void montaTela();
    void aplicaZoom(double zoom);
    void edtCodigoKeyPress(QKeyEvent *Key);
    QString filtro() const;
    // Every refresh goes through here: none starts while another (or the
    // error report of another) is still on.
    void atualiza();
    monitoring::QuadroStatus leQuadro(const QString &filtroDoQuadro);
    void mostraQuadro(const monitoring::QuadroStatus &quadro, const QDateTime &agora);
    void mostraSemConexao();

    bool m_atualizando = false;
    bool m_painel = false;
    bool m_saidaPeloEsc = false;
    double m_zoom = 1.0;
    QDateTime m_semConexaoDesde; // invalid while the last refresh succeeded
    std::function<void()> m_abreConexao;
    std::function<QDateTime()> m_relogio = [] { return QDateTime::currentDateTime(); };
};
