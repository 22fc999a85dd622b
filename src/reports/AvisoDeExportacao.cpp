/*
 * Reports how an export ended in one message. A failure shows an error with the file's path and
 * the reason. A success shows an information notice naming what was written, with the participle
 * agreeing in gender ("Planilha gravada em"), followed by the path.
 */
#include "reports/AvisoDeExportacao.h"

#include "platform/dialogs/Dialogs.h"

namespace reports {

void avisaExportacao(QWidget *tela, const QString &oQue, Genero genero, const QString &caminho, bool gravado,
                     const QString &erro)
{
    if (!gravado) {
        dialogs::message(tela, QStringLiteral("Não foi possível gravar o arquivo\r") + caminho + QStringLiteral("\r") + erro,
                         dialogs::AttentionCaption, dialogs::Icon::Error);
        return;
    }
    const QString gravadoEm =
        genero == Genero::Feminino ? QStringLiteral(" gravada em\r") : QStringLiteral(" gravado em\r");
    dialogs::message(tela, oQue + gravadoEm + caminho, dialogs::AttentionCaption, dialogs::Icon::Information);
}

} // namespace reports
