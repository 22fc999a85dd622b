#pragma once

#include "data/CodigoDeBarras.h"
#include "reports/HistoricoItem.h"
#include "screens/base/UModelo.h"
#include "session/InstanciaDeTela.h"

#include <QList>
#include <QString>

class QLabel;
class QTableWidget;

namespace widgets {
class NumericEdit;
class PictureButton;
} // namespace widgets

// The history of an item ("HISTÓRICO DO ITEM"): its bar code scanned or
// typed, every visit of the item oldest first (department, status, start
// and end, who started and finished it, the weights and their change, the
// time spent, the days, the external workshop), the open visit in bold on
// a pale yellow, and the station's lines about the item above. It only
// reads; the history can be saved as a spreadsheet (CSV).
class TfrmHistoricoItem : public TfrmModelo
{
    Q_OBJECT

public:
    // The grid's columns, in order.
    enum Coluna {
        ColSetor,
        ColStatus,
        ColInicio,
        ColFim,
        ColIniciadoPor,
        ColFinalizadoPor,
        ColPesoEntrada,
        ColPesoSaida,
        ColVariacao,
        ColPermanencia,
        ColDias,
        ColOficina,
        NumeroDeColunas
    };
    static const QStringList TitulosDasColunas;
    // An item code (pedidoitens.coditem, an INT) has at most 10 digits.
    static constexpr int AlgarismosDoCodigo = data::AlgarismosDoCodigo;

    explicit TfrmHistoricoItem(QWidget *owner = nullptr, db::Connection *conexao = nullptr);
    ~TfrmHistoricoItem() override;

    QLabel *Label7;
    widgets::NumericEdit *edtCodigo;
    widgets::PictureButton *btnExportar;
    widgets::PictureButton *btnSair;
    QLabel *Label1;
    QLabel *Label2;
    QTableWidget *grdVisitas;
    db::Query *qryAcha;

    // The visits shown (those of the code last looked up).
    const QList<reports::Visita> &visitas() const { return m_visitas; }

    // Looks up the code in the field: its visits and its item row.
    void consultaItem();
    void edtCodigoKeyPress(QKeyEvent *Key);
    void btnExportarClick();
    void btnSairClick();

    // Opened on an item (the station's F6): looks its code up first when it
    // has a digit other than 0.
    void abertaCom(const QString &codigo) override;

protected:
    void FormKeyDown(QKeyEvent *Key) override;

private:
    void montaTela();
    void limpa();
    void mostraVisitas();

    QList<reports::Visita> m_visitas;
    QString m_codigoConsultado;
};


// The open TfrmHistoricoItem, while it exists.
extern InstanciaDeTela<TfrmHistoricoItem> frmHistoricoItem;
