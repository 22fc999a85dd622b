#pragma once

#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include <QMainWindow>
#include <QPointer>

// The program's home window. It owns the system's only database connection,
// opened at creation from "sys.txt" and "banco.txt" and closed with the window.
class TfrmOrdemProducao : public QMainWindow
{
    Q_OBJECT

public:
    explicit TfrmOrdemProducao(QWidget *parent = nullptr);
    ~TfrmOrdemProducao() override;

    // The creation steps: caption, configuration files, connection. False
    // when the program must end (the reason has been shown).
    bool FormCreate();

    db::Connection UniConnection1;
    db::Query *qryEu;
    db::Query *QueryLogin;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void FormClose();
    void UniConnection1AfterConnect();
    bool conecta();
};

// The main window while the program runs; empty before and after.
extern QPointer<TfrmOrdemProducao> frmOrdemProducao;
