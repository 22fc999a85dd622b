#pragma once

#include "screens/base/UModelo.h"
#include "session/InstanciaDeTela.h"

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
// Every department is seen there: columns that do not fit share the width
// (down to a width whose cards still read), and when even that is too
// narrow the departments are shown a page at a time, the next page at each
// refresh, the header line saying which.
// Its refreshes read the database on a thread of their own, so that a dead
// link never keeps the display from painting or from answering Esc.
class TfrmStatusGeral : public TfrmModelo
{
    Q_OBJECT

public:
    static constexpr int LarguraDaColuna = 185;
    static constexpr int AlturaDoCartao = 200;
    static constexpr int SegundosDoPainelDeParede = 60; // when the settings give none
    // The narrowest column of the wall display: a card's labelled lines
    // (" BARRAS....: 000007") still whole.
    static constexpr int LarguraMinimaDaColuna = 150;

    explicit TfrmStatusGeral(QWidget *owner = nullptr, db::Connection *banco = nullptr);
    ~TfrmStatusGeral() override;

    void FormCreate() override;

    // Opens the board's connection; `registraFalhas` asks it to leave the
    // reason of each failed try in the support log.
    using AbreConexao = std::function<void(bool registraFalhas)>;

    // Makes this board the wall display; called before its creation steps.
    // `abreConexao` opens the connection when it is not open (the display
    // may start before the server): it runs at each refresh until it works.
    // Such a board shows itself before its first refresh, which waits for
    // the window (a connection that cannot be made may take long to fail).
    void ligaPainelDeParede(bool saidaPeloEsc, AbreConexao abreConexao = {});
    // Where the board reads the time (the last refresh, the outage line).
    void defineRelogio(std::function<QDateTime()> relogio) { m_relogio = std::move(relogio); }
    bool painelDeParede() const { return m_painel; }
    // The scale of the cards ([board] zoom); 1.0 as designed.
    double zoom() const { return m_zoom; }
    int larguraDaColuna() const;
    // The wall display's pages of departments (1 when all fit) and the one shown (from 0).
    int paginas() const { return m_paginas; }
    int pagina() const { return m_pagina; }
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
    void resizeEvent(QResizeEvent *event) override;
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
    void mostraConectando();
    // The wall display's columns in the grid's width: shared, or paged.
    void distribuiColunas();
    void estreitaColunasParaCaber();
    void mostraUltimaAtualizacao();

    bool m_atualizando = false;
    bool m_painel = false;
    bool m_saidaPeloEsc = false;
    bool m_fechaAoTerminar = false; // Esc came during a refresh: it closes when the refresh has ended
    bool m_primeiraAtualizacaoPendente = false; // waits for the window to show
    int m_paginas = 1;
    int m_pagina = 0;
    QString m_ultimaAtualizacao; // the header line's time of the last refresh
    double m_zoom = 1.0;
    QDateTime m_semConexaoDesde; // invalid while the last refresh succeeded
    AbreConexao m_abreConexao;
    std::function<QDateTime()> m_relogio = [] { return QDateTime::currentDateTime(); };
};

// The open TfrmStatusGeral, while it exists.
extern InstanciaDeTela<TfrmStatusGeral> frmStatusGeral;
