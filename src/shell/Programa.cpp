#include "shell/Programa.h"

#include "shell/UOrdemProducao.h"

#include <QApplication>

int executaPrograma()
{
    QApplication::setApplicationName(QStringLiteral("ordem-producao"));
    frmOrdemProducao = new TfrmOrdemProducao;
    if (!frmOrdemProducao->FormCreate()) {
        delete frmOrdemProducao;
        return 1;
    }
    frmOrdemProducao->show();
    const int status = QApplication::exec();
    delete frmOrdemProducao;
    return status;
}
