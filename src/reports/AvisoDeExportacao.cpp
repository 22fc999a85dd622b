#include "reports/AvisoDeExportacao.h"

#include "platform/dialogs/Dialogs.h"

namespace reports {

void avisaExportacao(QWidget *tela, const QString &oQue, const QString &caminho, bool gravado, const QString &erro)
{
    const QString atencao = QStringLiteral("Atenção");
    if (!gravado) {
        dialogs::message(tela, QStringLiteral("Não foi possível gravar o arquivo\r") + caminho + QStringLiteral("\r") + erro,
                         atencao, dialogs::Icon::Error);
        return;
    }
    dialogs::message(tela, oQue + QStringLiteral(" gravado em\r") + caminho, atencao, dialogs::Icon::Information);
}

} // namespace reports
