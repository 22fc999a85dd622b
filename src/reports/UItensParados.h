#pragma once

#include "data/Departamentos.h"
#include "reports/ItensParados.h"
#include "screens/base/UModelo.h"
#include "session/InstanciaDeTela.h"

class QComboBox;
class QLabel;
class QTableWidget;

namespace widgets {
class NumericEdit;
class PictureButton;
} // namespace widgets

// "ITENS PARADOS": the items waiting in their department longer than a
// number of hours, oldest first, for the supervisor who looks for what is
// stuck. Read-only: it runs on the stations' own account.
class TfrmItensParados : public TfrmModelo
{
    Q_OBJECT

public:
    // Unless the supervisor types another number.
    static constexpr int HorasPadrao = 24;

    explicit TfrmItensParados(QWidget *owner = nullptr, db::Connection *conexao = nullptr);
    ~TfrmItensParados() override;

    void FormCreate() override;

    QLabel *Label1;
    widgets::NumericEdit *edtHoras;
    QLabel *Label2;
    QComboBox *cmbSetor;
    widgets::PictureButton *btnAtualizar;
    widgets::PictureButton *btnExportar;
    widgets::PictureButton *btnSair;
    QTableWidget *grdItens;
    QLabel *lblResumo;

    // The items shown (those of the last refresh).
    const QList<reports::ItemParado> &itens() const { return m_itens; }

    void btnAtualizarClick();
    void btnExportarClick();
    void btnSairClick();
    void edtHorasKeyPress(QKeyEvent *Key);

protected:
    void FormKeyDown(QKeyEvent *Key) override;

private:
    void montaTela();
    // The departments of the filter, read once.
    void leSetores();

    QList<data::Departamento> m_departamentos;
    QList<reports::ItemParado> m_itens;
    // The hours and the department the list shown was read for.
    QString m_horasDaLista, m_setorDaLista;
    bool telaMudou() const;
};

// The open TfrmItensParados, while it exists.
extern InstanciaDeTela<TfrmItensParados> frmItensParados;
