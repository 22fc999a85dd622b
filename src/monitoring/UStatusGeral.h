#pragma once

#include "screens/base/UModelo.h"

#include <QPointer>

class QLabel;
class QPushButton;
class CartaoDelegate;

namespace widgets {
class NumericEdit;
class StringGrid;
} // namespace widgets

// The status board: one column per department, one card per item open in
// it, coloured when a forwarded item waits too long or its order is late.
// It only reads the database, on demand: at creation, on "Atualizar [F5]",
// on F5 and on Enter in the filter field.
class TfrmStatusGeral : public TfrmModelo
{
    Q_OBJECT

public:
    static constexpr int LarguraDaColuna = 185;
    static constexpr int AlturaDoCartao = 200;

    explicit TfrmStatusGeral(QWidget *owner = nullptr, db::Connection *banco = nullptr);

    void FormCreate() override;

    // Empties every cell below the header row; the headers stay.
    static void LimpaPlanilha(widgets::StringGrid *grid);

    QPushButton *btnAtualizar;
    QLabel *Label1;
    QLabel *Label2;
    widgets::NumericEdit *edtCodigo;
    QPushButton *btnSair;
    widgets::StringGrid *Planilha;
    CartaoDelegate *PlanilhaDesenho;
    db::Query *qryLista;
    db::Query *qryTeste;

    void btnAtualizarClick();
    void btnSairClick();

protected:
    void FormKeyDown(QKeyEvent *Key) override;
    void FormShow();
    void showEvent(QShowEvent *event) override;

private:
    void montaTela();
    void edtCodigoKeyPress(QKeyEvent *Key);
    QString filtro() const;
};
