#pragma once

#include "reports/PerdasPorSetor.h"
#include "screens/base/UModelo.h"
#include "session/InstanciaDeTela.h"

#include <QList>

namespace widgets {
class BarChart;
}
class QComboBox;
class QLabel;
class QTableWidget;

namespace widgets {
class DateField;
class PictureButton;
}

// Weight change and time per department ("PERDAS E TEMPOS POR SETOR"):
// for the visits closed in a period (the current month at first), of one
// department or all, per department in the status board's order the visits,
// the distinct items, the weight in and out and its change in kg and in
// percent, the median and average time spent, and the visits missing a
// weight; a bar chart of the change in percent and the ten largest losses.
// Saved as a spreadsheet (CSV) or as PDF. It only reads.
class TfrmPerdasTempos : public TfrmModelo
{
    Q_OBJECT

public:
    static const QString MensagemPeriodoInvertido;

    explicit TfrmPerdasTempos(QWidget *owner = nullptr, db::Connection *conexao = nullptr);
    ~TfrmPerdasTempos() override;

    void FormCreate() override;

    QLabel *Label1;
    widgets::DateField *edtInicio;
    QLabel *Label2;
    widgets::DateField *edtFim;
    QLabel *Label3;
    QComboBox *cmbSetor;
    widgets::PictureButton *btnGerar;
    widgets::PictureButton *btnCsv;
    widgets::PictureButton *btnPdf;
    widgets::PictureButton *btnSair;
    QTableWidget *grdSetores;
    widgets::BarChart *chtVariacao;
    QLabel *Label4;
    QTableWidget *grdPerdas;
    db::Query *qryLista;

    // The report on screen (that of the last generation).
    const reports::RelatorioPerdas &relatorio() const { return m_relatorio; }

    void btnGerarClick();
    void btnCsvClick();
    void btnPdfClick();
    void btnSairClick();

protected:
    void FormKeyDown(QKeyEvent *Key) override;

private:
    void montaTela();
    bool temRelatorio();
    // The period or the department on screen are no longer those of the report shown.
    bool telaMudou() const;
    bool dataValida(widgets::DateField *campo, const QString &nome);
    QString arquivoEscolhido(const QString &titulo, const QString &extensao, const QString &filtro);

    QList<reports::Departamento> m_departamentos;
    reports::RelatorioPerdas m_relatorio;
    bool m_gerado = false;
    QString m_setorDoRelatorio; // the department code the report shown was made for
};

// The open TfrmPerdasTempos, while it exists.
extern InstanciaDeTela<TfrmPerdasTempos> frmPerdasTempos;
