#pragma once

#include "screens/base/UModelo.h"
#include "session/InstanciaDeTela.h"
#include "stations/UProcOficina.h" // OficinaSelecionada, CodOficina

#include <QPointer>
#include <QString>

class QLabel;

namespace widgets {
class ListBox;
class PictureButton;
} // namespace widgets

// The routing window ("DEPARTAMENTOS"): the station's weight step opens it
// for an item whose work in its department is done. The operator picks the
// next department with the arrow keys and Enter; an external department asks
// for the workshop. The window closes the item's open visit, opens the visit
// at the chosen department in the same transaction, and clears the station.
class TfrmEncaminhamento : public TfrmModelo
{
    Q_OBJECT

public:
    explicit TfrmEncaminhamento(QWidget *owner = nullptr, db::Connection *conexao = nullptr);
    ~TfrmEncaminhamento() override;

    void FormCreate() override;

    QLabel *Label2;
    QLabel *Label1;
    widgets::PictureButton *btnSair;
    widgets::ListBox *ListBox1;
    db::Query *qryTesta;

    void btnSairClick();
    void ListBox1KeyPress(QKeyEvent *Key);

    void done(int resultado) override;

protected:
    void FormKeyDown(QKeyEvent *Key) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    quint64 m_consultaDaEstacao = 0;
    void montaTela();
    void encaminha();
    void avisa(const QString &texto);
    // After the workshop lookup: the routing goes on only while this window
    // is open, a login holds and the station (the window that opened this
    // one, while it is the program's station) still shows the same item.
    bool segueDepoisDaOficina(const QPointer<QObject> &estacao, const QString &codItem);

    // A key of the numeric keypad that FormKeyDown passed on as an arrow.
    const QEvent *m_teclaTrocada = nullptr;
};

// The open TfrmEncaminhamento, while it exists.
extern InstanciaDeTela<TfrmEncaminhamento> frmEncaminhamento;
